#pragma once
// MCI on the desktop: "P&lay MCI" (519) and "MCI Close All On &Stop" (520) on the Layout menu,
// the markers playback reaches run through the consent question, the log emptied when playback
// starts and "close all" sent when it stops.
namespace velmora {

class Transport;

void ConnectMciPlayback(Transport& transport);
void InstallMciCommands();

}  // namespace velmora
