// The document password layer: round trips, the key check, the two
// encodings, damaged and cut bodies, and secrets that do not outlive their
// use.
#include <gtest/gtest.h>

#include <new>

#include "platform/errors.h"
#include "platform/stream/byte_stream.h"
#include "platform/stream/password_layer.h"
#include "platform/stream/tests/stream_fixture.h"

namespace {

using test::ByteVec;
using test::Medium;

// The two passwords have the same length and differ in the last letter alone, so a check that
// compared lengths or only the first letters would let the wrong one through.
const HChar kPassword[] = u"secret words";
const HChar kWrongPassword[] = u"secret wordz";
const HChar kEmptyPassword[] = {0};

// Length of the plain head. It is also the offset of the password header in streams from
// writeProtected, so tests skip, seek and cut by it.
constexpr std::size_t kHeadSize = 158;

// Each TEST_P runs once over a file and once over memory. The fixture derives keys at the minimum
// cost to keep the many password calls quick, and pairs writeProtected with openBody, which must
// switch on compression and password in the same order as the writer did.
class Password : public ::testing::TestWithParam<Medium> {
  protected:
    void SetUp() override { Stream_SetKeyCost(StreamKeyCost::Minimum); }
    // The cost setting outlives the stream, so it goes back to full for the tests that follow. The
    // zero count means a test on this fixture must have closed its streams before it ends.
    void TearDown() override {
        Stream_SetKeyCost(StreamKeyCost::Full);
        EXPECT_EQ(Stream_LiveSecretCount(), 0);
    }

    // A document-like stream: a plain head, then the body compressed and
    // encoded, starting with 256 filler bytes.
    void writeProtected(const ByteVec& contents, int passwordOp = kStreamOpPassword,
                        const HChar* password = kPassword) {
        // A fatal assertion returns only from the function it stands in: the one inside leaves the
        // lambda, this one leaves writeProtected. The calling test carries on in both cases.
        ASSERT_EQ(place.write([&] {
            L20_StreamWrite(head.data(), head.size());
            L20_StreamControl(kStreamOpCompressOn);
            ASSERT_EQ(L20_StreamControl(passwordOp, password), 1);
            EXPECT_GT(Stream_LiveSecretCount(), 0);
            // On an output stream a skip writes filler. These 256 bytes count as body, so readers
            // must pass them before they compare contents.
            L20_StreamSkip(256);
            L20_StreamWrite(contents.data(), contents.size());
        }),
                  1);
    }

    // Opens the stream at the body and sets the password the way the
    // loader does; answers what setting it answered.
    std::int64_t openBody(int passwordOp = kStreamOpPassword, const HChar* password = kPassword) {
        // This has to be a non-fatal check, because a fatal one needs a function that returns
        // void.
        EXPECT_GE(place.openRead(), 0);
        L20_StreamSkip(kHeadSize);
        L20_StreamControl(kStreamOpBodyStart);
        L20_StreamControl(kStreamOpCompressOn);
        return L20_StreamControl(passwordOp, password);
    }

    // Declared before place, whose initializer uses it; members are built in the order of
    // declaration.
    test::TestHome home;
    test::StreamPlace place{GetParam(), home};
    const ByteVec head = test::patternBytes(kHeadSize, 9);
    const ByteVec body = test::wordyBytes(150000);
};

INSTANTIATE_TEST_SUITE_P(Media, Password, ::testing::Values(Medium::File, Medium::Memory),
                         [](const auto& param) { return test::mediumName(param.param); });

// Collects single bytes until n are there or the stream reports its end. A result shorter than n
// therefore means the stream ended or was refused.
ByteVec readUpTo(std::size_t n) {
    ByteVec got;
    // The size is tested before the read, so no byte past n is taken. The mixed-stream test relies
    // on this to stop exactly where the compressed bytes end.
    for (int byte; got.size() < n && (byte = L20_StreamReadShort()) != kStreamEndByte;)
        got.push_back(static_cast<std::uint8_t>(byte));
    return got;
}

TEST_P(Password, AProtectedBodyReadsBackAndIsNotInTheClear) {
    writeProtected(body);
    const ByteVec bytes = place.bytes();
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const std::string marker = "compresses text like";
    // search answers the end iterator when the phrase occurs nowhere in the stored bytes.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()), bytes.end());

    ASSERT_EQ(openBody(), 1);
    // Steps over the 256 filler bytes that writeProtected put before the contents.
    EXPECT_EQ(L20_StreamSkip(256), 1);
    ByteVec got(body.size());
    EXPECT_EQ(L20_StreamRead(got.data(), got.size()), 1);
    EXPECT_TRUE(got == body);
    // The reads took exactly 256 + 150000 bytes, so the end must be reported now, without a
    // further read that fails.
    EXPECT_EQ(L20_StreamEof(), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
    EXPECT_EQ(L20_StreamCloseRead(), 1);
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_P(Password, APasswordWithoutCompressionAndAfterCompressedBytes) {
    // Password straight on a plain stream.
    ASSERT_EQ(place.write([&] {
        L20_StreamWrite(head.data(), head.size());
        L20_StreamControl(kStreamOpPassword, kPassword);
        L20_StreamWrite(body.data(), 1000);
    }),
              1);
    ASSERT_GE(place.openRead(), 0);
    L20_StreamSkip(kHeadSize);
    ASSERT_EQ(L20_StreamControl(kStreamOpPassword, kPassword), 1);
    // Asks for 2000 bytes where 1000 were written: the result must stop at the true end and carry
    // nothing extra from the encoding.
    EXPECT_EQ(readUpTo(2000), ByteVec(body.begin(), body.begin() + 1000));
    L20_StreamCloseRead();

    // Compressed bytes before the password end their segment first.
    ASSERT_EQ(place.write([&] {
        L20_StreamControl(kStreamOpCompressOn);
        L20_StreamWrite(head.data(), head.size());
        L20_StreamControl(kStreamOpPassword, kPassword);
        L20_StreamWrite(body.data(), 1000);
    }),
              1);
    ASSERT_GE(place.openRead(), 0);
    L20_StreamControl(kStreamOpCompressOn);
    // Takes exactly the 158 compressed bytes, which leaves the input at the end of that segment,
    // where the password header follows.
    EXPECT_EQ(readUpTo(kHeadSize), head);
    ASSERT_EQ(L20_StreamControl(kStreamOpPassword, kPassword), 1);
    EXPECT_EQ(readUpTo(2000), ByteVec(body.begin(), body.begin() + 1000));
    L20_StreamCloseRead();
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_P(Password, TheKeyCheckAnswersWithoutTheBody) {
    writeProtected(body);
    // Only the head and the password header are left: the test still
    // answers, so it cannot have read the body.
    const ByteVec whole = place.bytes();
    // Keeps 158 bytes of head plus the header and drops every chunk of the body.
    place.setBytes(ByteVec(whole.begin(), whole.begin() + kHeadSize + kPasswordHeaderSize));
    ASSERT_GE(place.openRead(), 0);
    L20_StreamSkip(kHeadSize);
    // For the test operation a wrong password is an ordinary answer: it gives 0 and records no
    // error, while setting a wrong password records kErrWrongPassword. Asking again with the right
    // one on the same stream also shows that a refusal does not move the position.
    EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kWrongPassword), 0);
    EXPECT_TRUE(test::drainErrors().empty());
    EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kPassword), 1);
    // The test leaves the stream where it was.
    EXPECT_EQ(L20_StreamReadDword(), std::uint32_t{'J'} | 'W' << 8 | 'P' << 16 | 'W' << 24);
    L20_StreamCloseRead();
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_P(Password, AWrongPasswordIsRefusedWhenSet) {
    writeProtected(body);
    EXPECT_EQ(openBody(kStreamOpPassword, kWrongPassword), 0);
    // After the refusal the stream gives its end value at once, so a caller that ignores the
    // answer does not get encoded bytes as if they were text.
    EXPECT_EQ(L20_StreamReadShort(), kStreamEndByte);
    L20_StreamCloseRead();
    const auto errors = test::drainErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].first, kErrWrongPassword);
}

TEST_P(Password, TheTwoEncodingsAreToldApart) {
    struct Case {
        int writtenWith;
        int readWith;
        bool opens;
        bool passesTheTest;
    };
    // The last column depends on the writer alone: the test operation recognises streams written
    // with kStreamOpPassword and answers 0 for the earlier encoding, even with the right password.
    // Opening needs the same operation on both sides.
    const Case cases[] = {
        {kStreamOpPassword, kStreamOpPassword, true, true},
        {kStreamOpPassword, kStreamOpEarlierPassword, false, true},
        {kStreamOpEarlierPassword, kStreamOpEarlierPassword, true, false},
        {kStreamOpEarlierPassword, kStreamOpPassword, false, false},
    };
    for (const Case& c : cases) {
        // Packs both operations into one number, so a failure names its row.
        SCOPED_TRACE(c.writtenWith * 10 + c.readWith);
        writeProtected(test::patternBytes(5000, 1), c.writtenWith);
        ASSERT_GE(place.openRead(), 0);
        L20_StreamSkip(kHeadSize);
        // The test gets an opening of its own, so that setting the password below starts from a
        // fresh stream.
        EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kPassword), c.passesTheTest ? 1 : 0);
        L20_StreamCloseRead();
        EXPECT_EQ(openBody(c.readWith), c.opens ? 1 : 0);
        L20_StreamCloseRead();
        // Holds the errors of both the test and the opening. In the third row the test answers 0
        // and the list must still be empty, so that answer leaves no error behind.
        const auto errors = test::drainErrors();
        if (c.opens)
            EXPECT_TRUE(errors.empty());
        else
            ASSERT_EQ(errors.at(0).first, kErrWrongPassword);
    }
}

// The loader's trial of the earlier encoding: read everything in pieces,
// end the decoding and ask whether it was sound, then go back.
TEST_P(Password, TheTrialReadOfTheEarlierEncoding) {
    writeProtected(body, kStreamOpEarlierPassword);
    ASSERT_EQ(openBody(kStreamOpEarlierPassword), 1);
    std::array<std::uint8_t, 4096> piece{};
    int pieces = 0;
    while (L20_StreamRead(piece.data(), piece.size()) == 1) ++pieces;
    // The body is 256 + 150000 = 150256 bytes, which makes 36 full pieces of 4096 and 2800 bytes
    // over. The read that meets the short rest does not answer 1, so it ends the loop uncounted.
    EXPECT_EQ(pieces, static_cast<int>((256 + body.size()) / 4096));
    // The loop ends the same way for a sound end and for damage, so this answer is what tells
    // whether the decoding was sound.
    EXPECT_EQ(L20_StreamControl(kStreamOpEndDecoding), 1);
    // The key goes when the decoding ends, while the stream itself is still open.
    EXPECT_EQ(Stream_LiveSecretCount(), 0);
    EXPECT_EQ(L20_StreamControl(kStreamOpCompressOff), 1);
    // The input is reset before the seek back to offset 158, where the password header starts and
    // another attempt could begin.
    EXPECT_EQ(L20_StreamControl(kStreamOpResetInput), 1);
    EXPECT_EQ(L20_StreamSeek(kHeadSize, kStreamSeekStart), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpEndDecoding), 0);  // nothing to end
    L20_StreamCloseRead();
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_P(Password, EndingTheDecodingEarlyStillChecksTheWholeBody) {
    writeProtected(test::patternBytes(3 * 65536, 5));  // does not compress: several chunks
    ByteVec whole = place.bytes();
    // The header and the earlier chunks stay intact, so setting the password and reading the first
    // bytes still succeed.
    whole[whole.size() - 3] ^= 1;  // inside the final chunk
    place.setBytes(whole);
    ASSERT_EQ(openBody(), 1);
    // These 1000 bytes come from the start of the body, far from the change. Ending the decoding
    // then has to go through the rest to find it.
    EXPECT_EQ(L20_StreamSkip(1000), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpEndDecoding), 0);
    L20_StreamCloseRead();
    EXPECT_EQ(test::drainErrors().at(0).first, kErrDamagedData);
}

// Reads the body after the password; every byte it gives must be the
// body's own.
void expectRefusedBody(const ByteVec& contents) {
    // Asks for one byte more than the body holds, so surplus output would show. For 300 bytes of
    // contents that is 557, one above 256 + 300.
    ByteVec got = readUpTo(256 + contents.size() + 1);
    // The size is tested first, because equal would otherwise read past the end of contents. The
    // min handles output that stops within the filler: with 100 bytes the compared range is empty
    // and counts as a prefix. The filler itself is not compared.
    const bool prefix = got.size() <= 256 + contents.size() &&
                        std::equal(got.begin() + std::min<std::size_t>(got.size(), 256), got.end(),
                                   contents.begin());
    EXPECT_TRUE(prefix) << "changed bytes were handed out";
    EXPECT_EQ(L20_StreamControl(kStreamOpEndDecoding), 0);
}

TEST_P(Password, EveryChangedByteOfTheBodyIsRefused) {
    const ByteVec small = test::patternBytes(300, 2);
    writeProtected(small);
    const ByteVec whole = place.bytes();
    // Starts at the password header, since the plain head before it is not covered by the
    // encoding.
    for (std::size_t at = kHeadSize; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        ByteVec changed = whole;
        changed[at] ^= 0x04;
        place.setBytes(changed);
        // A change in the header may already be refused when the password is set. If it is
        // accepted, the damage has to show while reading or at the end of the decoding.
        if (openBody() == 1) expectRefusedBody(small);
        L20_StreamCloseRead();
        const auto errors = test::drainErrors();
        ASSERT_FALSE(errors.empty()) << "a change went unnoticed";
        // A changed header can be seen as damage or can make the right password look wrong, so
        // both errors are accepted. Past the header the password has already been accepted, and
        // only damage fits.
        const bool headerChange = at < kHeadSize + kPasswordHeaderSize;
        if (!headerChange)
            EXPECT_EQ(errors[0].first, kErrDamagedData);
        else
            EXPECT_TRUE(errors[0].first == kErrDamagedData || errors[0].first == kErrWrongPassword);
    }
}

TEST_P(Password, ACutBodyIsRefusedAtEveryLengthEvenOnAChunkEdge) {
    // Three chunks of the encoder: the cut after the second one leaves only
    // whole chunks, and the missing final mark still tells.
    const ByteVec big = test::patternBytes(2 * 65536 + 100, 3);
    // There is no head here, so the password header starts at offset 0 and the cuts below are
    // counted from it.
    ASSERT_EQ(place.write([&] {
        L20_StreamControl(kStreamOpPassword, kPassword);
        L20_StreamWrite(big.data(), big.size());
    }),
              1);
    const ByteVec whole = place.bytes();
    // A full chunk takes 65557 bytes in the stream, 21 more than the 65536 it carries.
    const std::size_t chunk = 4 + 65536 + 17;
    // The cuts fall before and inside the header, right after it, 3 bytes into the first chunk, on
    // both chunk edges, 50 bytes into the final chunk and one byte before the end.
    std::vector<std::size_t> cuts = {0,
                                     10,
                                     kPasswordHeaderSize,
                                     kPasswordHeaderSize + 3,
                                     kPasswordHeaderSize + chunk,
                                     kPasswordHeaderSize + 2 * chunk,
                                     kPasswordHeaderSize + 2 * chunk + 50,
                                     whole.size() - 1};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        place.setBytes(ByteVec(whole.begin(), whole.begin() + static_cast<long>(cut)));
        ASSERT_GE(place.openRead(), 0);
        // A cut inside the header fails here already; then only the recorded error is left to
        // check.
        if (L20_StreamControl(kStreamOpPassword, kPassword) == 1) {
            ByteVec got(big.size());
            // The read asks for the whole body, so it must fail wherever the cut lies, even if the
            // chunks before it were sound.
            EXPECT_EQ(L20_StreamRead(got.data(), got.size()), 0);
            EXPECT_EQ(L20_StreamControl(kStreamOpEndDecoding), 0);
        }
        L20_StreamCloseRead();
        const auto errors = test::drainErrors();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].first, kErrDamagedData);
    }
}

TEST_P(Password, AnEmptyPasswordIsRefusedAndNothingIsWrittenUnprotected) {
    EXPECT_EQ(place.write([&] {
        L20_StreamWrite(head.data(), head.size());
        EXPECT_EQ(L20_StreamControl(kStreamOpPassword, kEmptyPassword), 0);
        // The refusal blocks the output: later writes fail too, and so does the stream as a whole.
        // Otherwise a caller that ignored the answer would store the body in plain form.
        EXPECT_EQ(L20_StreamWrite(body.data(), body.size()), 0);
    }),
              0);
    // Clears the errors of the first half, so the check below sees only those of the second.
    test::drainErrors();
    // A second password over the first is refused; the first one holds.
    EXPECT_EQ(place.write([&] {
        L20_StreamControl(kStreamOpPassword, kPassword);
        // Unlike the empty password, this refusal records an error but leaves the output usable:
        // the word is written and the stream still ends with 1.
        EXPECT_EQ(L20_StreamControl(kStreamOpPassword, kWrongPassword), 0);
        L20_StreamWriteWord(7);
    }),
              1);
    EXPECT_FALSE(test::drainErrors().empty());
    ASSERT_GE(place.openRead(), 0);
    ASSERT_EQ(L20_StreamControl(kStreamOpPassword, kPassword), 1);
    EXPECT_EQ(L20_StreamReadWord(), 7);
    L20_StreamCloseRead();
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST(PasswordHeader, ACostAboveTheFullOneIsRefusedBeforeAnyWork) {
    Stream_SetKeyCost(StreamKeyCost::Minimum);
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    L20_StreamControl(kStreamOpPassword, kPassword);
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    ASSERT_NE(block, nullptr);
    ByteVec bytes(static_cast<std::uint8_t*>(block), static_cast<std::uint8_t*>(block) + size);
    L20_MemFree(block);
    // The header was made at the minimum cost. Going back to the full one before reading means
    // that the values set below exceed even the highest cost accepted.
    Stream_SetKeyCost(StreamKeyCost::Full);
    // Offsets 8 and 12: the passes and the memory in KiB.
    for (std::size_t field : {8u, 12u}) {
        ByteVec hostile = bytes;
        // Sets the highest byte of a four-byte number stored low byte first, which makes it at
        // least 0x7F000000, or 2130706432 passes or KiB.
        hostile[field + 3] = 0x7F;
        ASSERT_EQ(L20_StreamOpenMemRead(hostile.data(), hostile.size()), 1);
        EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kPassword), 0);
        L20_StreamCloseRead();
        // The answer 0 is the same as for a wrong password, so the recorded error is what shows
        // that the header was refused.
        EXPECT_EQ(test::drainErrors().at(0).first, kErrDamagedData);
    }
}

TEST(PasswordHeader, TheFullCostReadsBack) {
    Stream_SetKeyCost(StreamKeyCost::Full);
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    ASSERT_EQ(L20_StreamControl(kStreamOpPassword, kPassword), 1);
    L20_StreamWriteDword(42);
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(L20_StreamOpenMemRead(block, size), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpPassword, kPassword), 1);
    EXPECT_EQ(L20_StreamReadDword(), 42u);
    L20_StreamCloseRead();
    L20_MemFree(block);
    EXPECT_TRUE(test::drainErrors().empty());
}

// The progress callback receives nothing but the step count, so the sum has to live outside it.
int g_steps = 0;
// Answering 1 lets the work go on; cancelSteps answers 0 to stop it.
int countSteps(long steps) {
    g_steps += static_cast<int>(steps);
    return 1;
}
int cancelSteps(long) {
    return 0;
}

TEST(PasswordProgress, KeyDerivationStepsAndCanBeCancelled) {
    Stream_SetKeyCost(StreamKeyCost::Minimum);
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    L20_StreamControl(kStreamOpPassword, kPassword);
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    ASSERT_EQ(L20_StreamOpenMemRead(block, size), 1);
    g_steps = 0;
    EXPECT_EQ(L20_StreamControl(kStreamOpProgress, countSteps), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kPassword), 1);
    // Only the lower bound is checked, so the derivation may split its work into any number of
    // steps.
    EXPECT_GE(g_steps, 1);
    L20_StreamControl(kStreamOpProgress, cancelSteps);
    // The password is right, yet the answer is 0 because the work was stopped. A caller has to
    // look at the error to tell this from a wrong password.
    EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kPassword), 0);
    EXPECT_EQ(test::drainErrors().at(0).first, kErrCancelled);
    L20_StreamCloseRead();
    L20_MemFree(block);
    Stream_SetKeyCost(StreamKeyCost::Full);
    EXPECT_EQ(Stream_LiveSecretCount(), 0);
}

TEST(PasswordSecrets, SecretBytesAreZeroedWhenTheyGo) {
    // The object is built in local storage, so the test can run its destructor by hand and read
    // the counter right after.
    alignas(SecretBytes) unsigned char storage[sizeof(SecretBytes)];
    auto* secret = new (storage) SecretBytes(32);
    // Taken after construction, so this count includes the secret itself and must drop by one when
    // it is destroyed.
    const int alive = Stream_LiveSecretCount();
    std::fill(secret->data(), secret->data() + 32, std::uint8_t{0xA5});
    // Wiping zeroes the bytes but keeps the buffer, which is why it can be filled again below.
    secret->wipe();
    EXPECT_TRUE(std::all_of(secret->data(), secret->data() + 32, [](auto b) { return b == 0; }));
    std::fill(secret->data(), secret->data() + 32, std::uint8_t{0x5A});
    // Wiping before the memory goes back: check through a second view that
    // stays valid, the buffer's own bytes seen just before release.
    std::uint8_t* bytes = secret->data();
    secret->wipe();
    // The pointer was taken before the wipe, so a zero here shows that the bytes were cleared in
    // place and not swapped for a fresh buffer.
    EXPECT_EQ(bytes[0], 0);
    secret->~SecretBytes();
    EXPECT_EQ(Stream_LiveSecretCount(), alive - 1);
}

TEST(PasswordSecrets, NoKeyOutlivesItsStream) {
    Stream_SetKeyCost(StreamKeyCost::Minimum);
    // The later counts are compared with this one, so the test does not depend on starting from
    // zero.
    const int before = Stream_LiveSecretCount();
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    L20_StreamControl(kStreamOpPassword, kPassword);
    EXPECT_EQ(Stream_LiveSecretCount(), before + 1);  // the encoder's state only
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    EXPECT_EQ(Stream_LiveSecretCount(), before);
    ASSERT_EQ(L20_StreamOpenMemRead(block, size), 1);
    EXPECT_EQ(L20_StreamControl(kStreamOpTestPassword, kWrongPassword), 0);
    // The key derived for the test is already gone when the call returns, after a refusal as well.
    EXPECT_EQ(Stream_LiveSecretCount(), before);
    EXPECT_EQ(L20_StreamControl(kStreamOpPassword, kPassword), 1);
    // The open decoder holds one secret, just as the encoder did, until the stream is closed.
    EXPECT_EQ(Stream_LiveSecretCount(), before + 1);
    L20_StreamCloseRead();
    EXPECT_EQ(Stream_LiveSecretCount(), before);
    L20_MemFree(block);
    Stream_SetKeyCost(StreamKeyCost::Full);
}

TEST(PasswordHostile, RandomHeadersAndBodiesEndInAnError) {
    Stream_SetKeyCost(StreamKeyCost::Minimum);
    ASSERT_EQ(L20_StreamOpenMemWrite(), 1);
    L20_StreamControl(kStreamOpPassword, kPassword);
    std::size_t size = 0;
    void* block = L20_StreamCloseMemWrite(&size);
    // Copies the header alone and leaves out what closing the stream wrote after it.
    const ByteVec header(static_cast<std::uint8_t*>(block),
                         static_cast<std::uint8_t*>(block) + kPasswordHeaderSize);
    L20_MemFree(block);
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        // A sound header followed by junk, and junk alone.
        ByteVec junk = header;
        // The lengths run from 13 for seed 1 to at most 299 and wrap, as in seed 24: 312 % 300 =
        // 12. None is zero, because 13 and 300 share no factor and the seeds stay below 300, so
        // there is junk in each round.
        const ByteVec tail = test::patternBytes(seed * 13 % 300, seed);
        junk.insert(junk.end(), tail.begin(), tail.end());
        for (const ByteVec& input : {junk, tail}) {
            ASSERT_EQ(L20_StreamOpenMemRead(input.data(), input.size()), 1);
            if (L20_StreamControl(kStreamOpPassword, kPassword) == 1) {
                // What is read does not matter here. The limit of 1048576 bytes keeps the loop
                // finite if damaged input should go on giving output.
                readUpTo(1u << 20);
                EXPECT_EQ(L20_StreamControl(kStreamOpEndDecoding), 0);
            }
            L20_StreamCloseRead();
            EXPECT_FALSE(test::drainErrors().empty());
        }
    }
    Stream_SetKeyCost(StreamKeyCost::Full);
}

}  // namespace
