#pragma once
// Drawing into the program's windows, inside painting and outside it, on one current drawing
// window; the program's own button faces; the standard header buttons; the shared fonts and
// colours. Everything draws through QPainter, so the same routines draw into a window's picture,
// a printer page or an image.
#include <QColor>
#include <QFont>
#include <QPoint>
#include <string_view>

#include "shell/WindowRegistry.h"

class QPainter;
class QRect;
class QString;
class QPushButton;
class QWidget;

namespace velmora {

class KindView;

// Shared drawing objects.
const QFont& SmallFont();  // also used by header buttons and edit fields
QColor WindowColour();
QColor WindowTextColour();
QColor ButtonFaceColour();
QColor ButtonHighlightColour();
QColor ButtonShadowColour();
QColor ButtonTextColour();
// Whether the display shows two colours only: the windows then draw with patterns where they
// would tell things apart by a shade of grey. Off unless VELMORA_MONOCHROME=1 is in the
// program's environment; tests set it.
bool& MonochromeDisplay();

// The current drawing window, to be handed back to SelectDrawWindow afterwards.
WindowRecord* CurrentDrawWindow();
// Makes the record the drawing window. The previous window's fetched painter is released; when
// the record's window has no painter (it is not painting), one is fetched for it. Null releases
// the current one. Returns the painter the routines below draw with (null when the kind has no
// window yet).
QPainter* SelectDrawWindow(WindowRecord* record);
// Gives back a painter fetched for the view (before it paints, is resized or is destroyed).
void ReleaseDrawWindow(KindView* view);
// Releases the fetched painter and the shared drawing objects.
void ReleaseDrawing();

void ClipTo(const Rect& rect);
const Rect& ClipRect();

// Mouse state now, for the modal drags that loop while a button is held. Pending window events
// are handled first, so that the windows are repainted and a release is seen.
bool ButtonHeld();
bool RightButtonHeld();
QPoint PointerInWindow();

// Raster modes of line drawing.
inline constexpr int kMixNot = 6;  // inverts what is below
inline constexpr int kMixXorPen = 7;
inline constexpr int kMixNotXorPen = 10;
inline constexpr int kMixCopyPen = 13;
void SetMix(int mode);

void DrawLine(int x1, int y1, int x2, int y2);
void TextAt(int x, int y, std::string_view text);
void TextCentred(int x, int y, std::string_view text);
void NumberAt(int x, int y, long value);
void NumberCentred(int x, int y, long value);
void NumberRight(int x, int y, long value);
void InvertBox(const Rect& rect);  // the right and bottom edges too
void FillWindowColour(const Rect& rect);

// Named bitmaps; a name that is not among the bitmaps draws nothing.
void Bitmap(int x, int y, std::string_view name, QPainter* dc);
void BitmapMasked(int x, int y, std::string_view name, QPainter* dc);  // AND with what is below

// Button faces in the button colours. border: a black frame whose corners are left open.
void RaisedButton(QPainter* dc, const Rect& rect, QPoint bitmapOffset, std::string_view bitmap,
                  bool border);
void PressedButton(QPainter* dc, const Rect& rect, int x, int y, std::string_view bitmap,
                   bool inverted, bool border);
void RaisedFrame(QPainter* dc, const Rect& rect, bool border);
// The buttons in the header rows of the Markers and MCI Status Log windows: a raised face with
// its text centred.
void ChildButton(QPainter& dc, const QRect& rect, const QString& text);
void TextButton(QPainter* dc, const Rect& rect, int x, int y, std::string_view text, bool border,
                bool centred);
void PressedTextButton(QPainter* dc, const Rect& rect, int x, int y, std::string_view text,
                       bool border, bool centred);
// Styles 0 and 2: face with a one-pixel highlight on top and left and a black line on bottom
// and right; other styles only the face, 3 pixels inside. Styles 1 and 2 add the text, centred.
void PanelButton(QPainter* dc, const Rect& rect, std::string_view text, int style);

// A standard push button in a window's header; a click reaches the view's Command(command).
QPushButton* HeaderButton(QWidget* parent, std::string_view text, int x, int y, int width,
                          int height, int command, bool smallFont);

}  // namespace velmora
