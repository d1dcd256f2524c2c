/*
 * Checks the numbered texts of the program through single lookups, the bounded copy and the
 * complete list. Some tests compare texts byte for byte or join the pieces of a message, others
 * probe numbers at the ends of groups and in the gaps between them. The copy tests go through one
 * helper that surrounds the destination with marker bytes, so a write outside it is noticed. The
 * texts are only read and no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "resources/StringTable.h"

namespace velmora {
namespace {

// Pairs a number with its expected text. The text is turned into a view by its length up to the
// first zero byte, so an expected text cannot contain one.
struct KnownText {
    int id;
    const char* text;
};

// Texts whose exact bytes matter: line breaks, padding blanks and tabs that the callers'
// layouts rely on, and a sample of each group of numbers.
constexpr KnownText kKnown[] = {
    {0, "ID #0 Various Mfgs."},
    {45, "ID=2DH"},
    {65, "Roland"},
    {67, "Yamaha"},
    {82, "Version 4.9 (Build 44)"},
    {94,
     "There is not enough memory to load this song.\n Close one or more open songs to free "
     "up memory."},
    {145, "Measure input must be between\n         1 and 9999!"},
    {183, "SMTPE time is beyond the end of the song."},
    {185, "This is beyond the maximum number of measures!"},
    {200, "Cut"},
    {201, " "},
    {220, "Pitch Bend"},
    {300, "Velmora"},
    {304, "UNTITLED"},
    {311, "Notation Editor"},
    {354, "Not enough memory."},
    {361, "Can't read this file type."},
    {431, "Error !"},
    {438, " ID# "},
    {444, "            ...Sending on A"},
    {446, "            ...Sending on B"},
    {447, "There are no messages in buffer.  "},
    {448, "There is 1 message in buffer.     "},
    {450, " message in buffer.     "},
    {471, "Add New Device       "},
    {474, "Clone Current Device "},
    {517, "C3"},
    {539, "window"},
    {600, "Notavia"},
    {616, "Thru\n"},
    {621, "\nSync"},
    {646, "&Undo\tCtrl+Z/Alt+Bksp"},
    {649, " \tCtrl+Z/Alt+Bksp"},
    {668, "Marker   "},
    {734, "C"},
    {748, "C#"},
    {749, "A"},
    {763, "A#"},
    {1001, "Creation of CD failed on call to DialogBox()"},
    {kFirstAddedText, "There must be a default printer installed."},
};

TEST(StringTable, KnownTextsHaveTheirExactBytes) {
    for (const KnownText& known : kKnown) {
        // Adds the number to any failure below. The checks are EXPECTs, so one run lists every
        // text that differs instead of stopping at the first.
        SCOPED_TRACE(known.id);
        EXPECT_TRUE(HasText(known.id));
        EXPECT_EQ(LoadText(known.id), std::string_view(known.text));
    }
}

// Messages that the callers build from several texts read as one sentence.
TEST(StringTable, ComposedMessagesReadAsWritten) {
    // Makes a std::string of each piece so that + can join them.
    auto text = [](int id) { return std::string(LoadText(id)); };
    // 433, 434 and 435 are the frame shared by both file errors. 350 and 351 fill it for reading,
    // 352 and 353 for writing, and the last piece gives the cause.
    EXPECT_EQ(text(433) + text(350) + text(434) + text(351) + text(435) + text(355),
              "An error occured while reading from\nthe disk. The file was not loaded.\n\n"
              "Error: File or directory not found.");
    EXPECT_EQ(text(433) + text(352) + text(434) + text(353) + text(435) + text(358),
              "An error occured while writing to\nthe disk. The file was not saved.\n\n"
              "Error: Disk is full.");
    EXPECT_EQ(text(100) + text(102) + text(103),
              "There is not enough memory to allow\nrecorded data to be undone!\n\n"
              "Do you wish to continue anyway?");
    // Undo names start at 200, so 200 + 13 is the name with index 13, Quantize. The blank before
    // the tab belongs to 649, not to the name.
    EXPECT_EQ(text(648) + text(200 + 13) + text(649), "&Undo Quantize \tCtrl+Z/Alt+Bksp");
    EXPECT_EQ(text(658) + "SONG.VSG" + text(659),
              "Do you want to save changes to:\n     SONG.VSG\nbefore closing?");
    EXPECT_EQ(text(660) + "SONG.VSG" + text(541), "The file named: SONG.VSG is already open.");
    EXPECT_EQ(text(432) + text(436) + "1 - 127.", "The highlighted value must be between 1 - 127.");
    // Major keys start at 734 and minor keys at 749, 15 of each. The same offset gives relative
    // keys: 9 is D major and B minor, which both have two sharps.
    EXPECT_EQ(text(734 + 9) + text(2012), "D Major");
    EXPECT_EQ(text(749 + 9) + text(2013), "B Minor");
}

TEST(StringTable, NumbersWithoutTextGiveTheMissingText) {
    // Covers a negative number, gaps inside the numbering, the number just below the added texts
    // and one far too large to be used as an index.
    for (int id : {-1, 92, 1028, kFirstAddedText - 1, 1 << 30}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(HasText(id));
        EXPECT_EQ(LoadText(id), kMissingText);
    }
    EXPECT_EQ(kMissingText, "Problem loading resource string.");
}

// Every manufacturer ID of the one-byte range has a name, so naming a received message never
// ends in the missing-text box (ID 35 included).
TEST(StringTable, EveryManufacturerIdHasAName) {
    for (int id = kFirstManufacturerText; id <= kLastManufacturerText; ++id) {
        SCOPED_TRACE(id);
        // Stops here on a gap, since the checks below would otherwise examine the missing-text
        // message as if it were a name.
        ASSERT_TRUE(HasText(id));
        std::string_view name = LoadText(id);
        EXPECT_FALSE(name.empty());
        // An ID without a maker's name shows its own number in two hex digits: 45 is 2D, giving
        // ID=2DH. That is six characters and a terminator, which fit the eight bytes.
        if (name.starts_with("ID=")) {
            char expected[8];
            std::snprintf(expected, sizeof expected, "ID=%02XH", id);
            EXPECT_EQ(name, std::string_view(expected));
        }
    }
}

TEST(StringTable, GroupsIndexedByNumberAreComplete) {
    struct Group {
        int first, last;
        const char* what;
    };
    // Both ends of each range count. A caller adds an index to the first number, so a single gap
    // would show the missing-text message for that index.
    const Group groups[] = {
        {200, 220, "undo names"},       {250, 256, "graph titles"},
        {300, 311, "window captions"},  {350, 361, "file error report"},
        {433, 458, "sysex and memory"}, {500, 509, "MCI device types"},
        {520, 539, "MCI commands"},     {550, 559, "MCI words"},
        {734, 763, "key names"},        {1001, 1027, "file dialog errors"},
    };
    for (const Group& group : groups) {
        for (int id = group.first; id <= group.last; ++id) {
            SCOPED_TRACE(std::string(group.what) + " " + std::to_string(id));
            EXPECT_TRUE(HasText(id));
        }
    }
}

// Must be a character that the copied text does not contain, or a stray write could go unnoticed.
// Text 145 has no #.
constexpr char kSentinel = '#';

// Copies the text into a buffer of the given size inside a larger sentinel-
// filled block and checks that nothing beyond size is touched.
std::string CopyInto(int id, int size, int* copied) {
    // The buffer starts at 8, so size may be at most 120. The largest used is 100, which leaves 20
    // marker bytes behind it.
    char block[128];
    std::memset(block, kSentinel, sizeof block);
    *copied = LoadString(id, block + 8, size);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], kSentinel) << "before the buffer";
    // With size 0 this starts at the buffer itself, and with -5 at index 3, so in both cases not
    // one byte may have changed.
    for (int i = 8 + size; i < static_cast<int>(sizeof block); ++i)
        EXPECT_EQ(block[i], kSentinel) << "after the buffer, at " << i - 8;
    // There is no room for a terminator here, and a negative size would become a huge count in
    // memchr.
    if (size <= 0) return {};
    const char* end = static_cast<const char*>(std::memchr(block + 8, '\0', size));
    EXPECT_NE(end, nullptr) << "not terminated";
    const char* begin = block + 8;
    return end ? std::string(begin, end) : std::string();
}

TEST(StringTable, BoundedCopyNeverOverflowsAndAlwaysTerminates) {
    const std::string full(LoadText(145));
    const int length = static_cast<int>(full.size());
    struct Case {
        int size;
        int expectedLength;
    };
    // The result is the smaller of the full length and size - 1, as one byte goes to the
    // terminator. Size 30 copies 29 characters, ending just before the line break.
    const Case cases[] = {
        {1, 0}, {2, 1}, {3, 2}, {30, 29}, {length, length - 1}, {length + 1, length}, {100, length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        int copied = -1;
        std::string got = CopyInto(145, c.size, &copied);
        EXPECT_EQ(copied, c.expectedLength);
        EXPECT_EQ(got, full.substr(0, c.expectedLength));
    }
}

TEST(StringTable, BoundedCopyOfNothing) {
    int copied = -1;
    EXPECT_EQ(CopyInto(145, 0, &copied), "");
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(CopyInto(145, -5, &copied), "");
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(CopyInto(1028, 40, &copied), "");  // no text under that number
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(LoadString(145, nullptr, 40), 0);
}

TEST(StringTable, NumbersAreSortedUniqueAndFoundBySearch) {
    const auto texts = AllTexts();
    // With an empty list both loops below would pass without checking anything.
    ASSERT_FALSE(texts.empty());
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_LT(texts[i - 1].id, texts[i].id) << "at index " << i;
    for (const TextEntry& entry : texts) {
        SCOPED_TRACE(entry.id);
        EXPECT_FALSE(entry.text.empty());
        // Compares addresses, not characters: the lookup has to return the entry's own storage,
        // which also proves that the search hit this very entry.
        EXPECT_EQ(LoadText(entry.id).data(), entry.text.data());
        for (char c : entry.text)
            EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t')
                << "character " << static_cast<int>(static_cast<unsigned char>(c));
    }
}

}  // namespace
}  // namespace velmora
