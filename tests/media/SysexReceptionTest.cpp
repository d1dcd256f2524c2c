// Filled input buffers laid into the store: counting, naming the makers in the memo, and a store
// that runs full.
#include <gtest/gtest.h>

#include "SysexBytes.h"
#include "media/ManufacturerNames.h"
#include "media/SysexLibrarian.h"
#include "media/SysexReception.h"
#include "resources/StringTable.h"

namespace velmora {
namespace {

using test::Joined;
using test::SysexMessage;
using Bytes = std::vector<std::uint8_t>;

// Three messages from one maker add its name once, while the message count still rises for each of
// them.
TEST(SysexReception, NamesEachMakerOnceInTheOrderMet) {
    Bytes store(4096);
    SysexReception r;
    r.Start(store);
    std::string memo;
    for (const Bytes& m :
         {SysexMessage(0x41), SysexMessage(0x41), SysexMessage(0x41), SysexMessage(0x43)})
        EXPECT_EQ(r.TakeBuffer(m, memo), ReceiveOutcome::Taken);
    EXPECT_EQ(memo, "Roland, Yamaha");
    EXPECT_EQ(r.MessageCount(), 4);
    EXPECT_EQ(SysexCountText(4), std::string(LoadText(449)) + " 4" + std::string(LoadText(450)));
    EXPECT_EQ(SysexCountText(1), "There is 1 message in buffer.     ");
    EXPECT_EQ(SysexCountText(0), "There are no messages in buffer.  ");
}

TEST(SysexReception, MakersAboveTheTableAreNamedByNumber) {
    // The number is written in decimal with a space in front, which matters when the name is
    // joined to a memo. An id can also have a text in hexadecimal, as 0x2D does, or a real name,
    // as 35 does.
    EXPECT_EQ(ManufacturerName(100), " ID#  100");
    EXPECT_EQ(ManufacturerName(0x2D), "ID=2DH");
    EXPECT_EQ(ManufacturerName(35), "Stepp");
}

TEST(SysexReception, AMessageSplitAcrossBuffersCountsOnceItsEndArrives) {
    Bytes store(4096);
    SysexReception r;
    r.Start(store);
    std::string memo;
    // 5003 bytes with the frame, delivered as 4080 and then 923.
    const Bytes message = SysexMessage(0x43, 5000);
    const std::span<const std::uint8_t> whole(message);
    r.TakeBuffer(whole.first(4080), memo);
    EXPECT_EQ(r.MessageCount(), 0);
    // The length covers finished messages and not bytes received, so the half message counts for
    // nothing until its F7 arrives.
    EXPECT_EQ(r.DataLength(), 0u);
    Bytes big(8192);
    // Starting again drops the half message, and the new store is filled from its beginning.
    r.Start(big);
    memo.clear();
    r.TakeBuffer(whole.first(4080), memo);
    r.TakeBuffer(whole.subspan(4080), memo);
    EXPECT_EQ(r.MessageCount(), 1);
    EXPECT_EQ(r.DataLength(), message.size());
    EXPECT_EQ(memo, "Yamaha");
    EXPECT_TRUE(std::equal(message.begin(), message.end(), big.begin()));
}

TEST(SysexReception, ABufferThatDoesNotFitIsAnOverflowAndKeepsWhatCameBefore) {
    Bytes store(20);
    SysexReception r;
    r.Start(store);
    std::string memo;
    EXPECT_EQ(r.TakeBuffer(SysexMessage(0x41, 5), memo), ReceiveOutcome::Taken);
    // The first message took 8 of the 20 bytes. This one needs 23, so no part of it is counted and
    // the length stays at 8.
    EXPECT_EQ(r.TakeBuffer(SysexMessage(0x43, 20), memo), ReceiveOutcome::Overflow);
    EXPECT_EQ(r.MessageCount(), 1);
    EXPECT_EQ(r.DataLength(), 8u);
}

TEST(SysexReception, TheMemoIsAppendedWhileShortThenReplacedAndNeverTooLong) {
    std::string memo(63, 'a');
    AddNameToMemo(memo, "Roland");
    EXPECT_EQ(memo, std::string(63, 'a') + ", Roland");
    // The memo has now grown to 71 characters, which is past the point where names are still
    // appended, so the new name replaces it.
    AddNameToMemo(memo, "Korg");
    EXPECT_EQ(memo, "Korg");
    std::string numbered = "Roland";
    AddNameToMemo(numbered, ManufacturerName(126));
    // The number's own leading space serves as the one after the comma, so there is a single space
    // and not two.
    EXPECT_EQ(numbered, "Roland, ID#  126");
    std::string near(60, 'b');
    AddNameToMemo(near, std::string(50, 'n'));
    // Joined in full this would be 60 + 2 + 50 = 112 characters; it is cut to 95.
    EXPECT_EQ(near.size(), 95u);
}

TEST(SysexReception, StopsCountingAtTheMostAFileKeeps) {
    Bytes store(8192);
    SysexReception r;
    r.Start(store);
    std::string memo;
    ReceiveOutcome last = ReceiveOutcome::Taken;
    Bytes many;
    // 513 messages of three bytes are 1539 bytes, far below the store's 8192, so the count is what
    // stops the reception. The last message is left out, and 1536 bytes remain.
    for (int i = 0; i < 513; ++i) {
        const Bytes m = SysexMessage(0x41, 0);
        many.insert(many.end(), m.begin(), m.end());
    }
    last = r.TakeBuffer(many, memo);
    EXPECT_EQ(last, ReceiveOutcome::LimitReached);
    EXPECT_EQ(r.MessageCount(), 512);
    EXPECT_EQ(r.DataLength(), 512u * 3);
}

}  // namespace
}  // namespace velmora
