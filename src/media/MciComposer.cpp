/*
 * Builds an MCI command from the state of the dialog's controls and checks a finished one before
 * it becomes an event. ComposeMciCommand picks the verb, then adds parts to a Words object in the
 * order they have in the command; open commands end in a branch of their own, while the others
 * name the device first and then add their options. Blank parts drop out in Words::Add, so an
 * unfilled control needs no test before it is added. Nothing here shortens the result:
 * CheckMciEvent tests the length separately.
 */
#include "media/MciComposer.h"

#include <cctype>

#include "resources/StringTable.h"
#include "resources/TextIds.h"

namespace velmora {

namespace {

constexpr std::size_t kMciEventChars = 95;

std::string Text(int id) {
    return std::string(LoadText(id));
}

bool IsOpen(MciCommandChoice c) {
    return c == MciCommandChoice::Open || c == MciCommandChoice::OpenNew ||
           c == MciCommandChoice::OpenFile;
}

std::string_view Verb(MciCommandChoice c) {
    switch (c) {
        case MciCommandChoice::Open:
        case MciCommandChoice::OpenFile:
            return "open";
        case MciCommandChoice::OpenNew:
            return "open new";
        case MciCommandChoice::Seek:
        case MciCommandChoice::SeekRecording:
            return "seek";
        case MciCommandChoice::CueOutput:
        case MciCommandChoice::CueInput:
            return "cue";
        case MciCommandChoice::Play:
            return "play";
        case MciCommandChoice::Close:
        case MciCommandChoice::CloseRecording:
            return "close";
        case MciCommandChoice::Record:
            return "record";
        case MciCommandChoice::Stop:
            return "stop";
        case MciCommandChoice::Save:
            return "save";
        case MciCommandChoice::Other:
            // Other gives no verb because its command word comes from a control.
            break;
    }
    return {};
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

char FirstLetter(const std::string& text) {
    return text.empty() ? '\0'
                        : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

// Joins the words with single blanks and skips blank ones. Take moves the text out, so it is
// called once, at the end.
class Words {
public:
    void Add(std::string_view word) {
        const std::string w = Trimmed(word);
        if (w.empty()) return;
        if (!text_.empty()) text_ += ' ';
        text_ += w;
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The alias picked or typed, else the file name, when its box is checked.
std::string DeviceName(const MciControls& c) {
    // A checked but blank alias falls through to the file name, and with neither the command
    // carries no device.
    if (c.AliasChecked && !Trimmed(c.Alias).empty()) return Trimmed(c.Alias);
    if (c.FileChecked) return Trimmed(c.File);
    return {};
}

}  // namespace

MciEventCheck CheckMciEvent(std::string_view command, ConductorSource& conductor,
                            const PositionTexts& time) {
    MciEventCheck out;
    const std::string text = Trimmed(command);
    // The length is taken after trimming, so blanks around a command of 95 characters do not make
    // it fail.
    if (text.empty() || text.size() > kMciEventChars) {
        out.FailedId = kMciEditString;
        out.Message = Text(kTextCommandTooLong);
        return out;
    }
    // Runs only once the command has passed, so a bad command is reported before a bad time.
    const PositionCheck at = CheckPositionInput(conductor, time);
    if (at.Failed != PositionField::None) {
        out.FailedId = at.Failed == PositionField::Measure ? kMciEditMeasure
                       : at.Failed == PositionField::Beat  ? kMciEditBeat
                                                           : kMciEditClock;
        out.Message = at.Message;
        return out;
    }
    out.At = at.Result;
    return out;
}

bool MciTypeHasNoFile(std::string_view type) {
    // The comparison is exact: the names must come in lower case and without blanks around them.
    return type == "cdaudio" || type == "videodisc" || type == "dat" || type == "digitalvideo" ||
           type == "vcr";
}

bool MciComposerAddsAlias(const MciControls& c) {
    return IsOpen(c.Command) && c.AliasChecked && c.AliasTyped && !Trimmed(c.Alias).empty();
}

std::string ComposeMciCommand(const MciControls& c) {
    const bool closeAll =
        (c.Command == MciCommandChoice::Close || c.Command == MciCommandChoice::CloseRecording) &&
        c.All;
    // Returns before any device is named, so a checked file or alias has no effect with All.
    if (closeAll) return Text(kTextCloseAll);
    Words out;
    if (c.Command == MciCommandChoice::Other) {
        out.Add(c.Other);
        out.Add(DeviceName(c));
        return out.Take();
    }
    out.Add(Verb(c.Command));
    if (IsOpen(c.Command)) {
        // A device without files takes no file name, whatever the box says.
        const bool noFile = c.Command == MciCommandChoice::Open && c.DeviceTypeChecked &&
                            MciTypeHasNoFile(c.DeviceType);
        // When false, a device type under Open is written bare: cdaudio gives "open cdaudio" even
        // with a file name checked.
        const bool fileWritten = c.FileChecked && !noFile && !Trimmed(c.File).empty();
        if (fileWritten) out.Add(c.File);
        if (c.DeviceTypeChecked && !Trimmed(c.DeviceType).empty()) {
            // "type" names the device of a file; a device opened by itself is named bare.
            if (c.Command == MciCommandChoice::Open && !fileWritten)
                out.Add(c.DeviceType);
            else
                out.Add(Text(kTextType) + Trimmed(c.DeviceType));
        }
        // The table text and the name are joined directly, so the blank between them must be part
        // of the table text, as for the type above.
        if (MciComposerAddsAlias(c)) out.Add(Text(kTextAlias) + Trimmed(c.Alias));
        if (c.Shareable) out.Add(Text(kTextShareable));
        return out.Take();
    }
    out.Add(DeviceName(c));
    switch (c.Command) {
        case MciCommandChoice::Seek:
        case MciCommandChoice::SeekRecording:
            if (c.Seek == MciSeekTo::Start) out.Add(Text(kTextToStart));
            if (c.Seek == MciSeekTo::To) {
                out.Add(Text(kTextTo));
                out.Add(c.SeekValue);
            }
            if (c.Seek == MciSeekTo::End) out.Add(Text(kTextToEnd));
            break;
        case MciCommandChoice::Play:
        case MciCommandChoice::Record:
            if (c.FromChecked) {
                out.Add(Text(kTextFrom));
                // Whatever begins with s or S after trimming is written as the table's start word;
                // another value such as 1000 goes in as typed.
                out.Add(FirstLetter(Trimmed(c.From)) == 's' ? Text(kTextMciStart) : c.From);
            }
            if (c.ToChecked) {
                out.Add(Text(kTextTo));
                out.Add(FirstLetter(Trimmed(c.To)) == 'e' ? Text(kTextEnd) : c.To);
            }
            if (c.Command == MciCommandChoice::Record) {
                if (c.RecordMode == MciRecordMode::Insert) out.Add(Text(kTextMciInsert));
                if (c.RecordMode == MciRecordMode::Overwrite) out.Add(Text(kTextOverwrite));
            }
            break;
        case MciCommandChoice::CueOutput:
            out.Add(Text(kTextOutput));
            break;
        case MciCommandChoice::CueInput:
            out.Add(Text(kTextInput));
            break;
        case MciCommandChoice::Save:
            out.Add(c.SaveName);
            break;
        // Stop and a close without All need only the verb and the device.
        default:
            break;
    }
    return out.Take();
}

}  // namespace velmora
