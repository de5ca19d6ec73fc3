// Replies byte for byte, in the binary and the text form.
#include "interop/automation/replies.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays each value out low byte first, so 0x03650202 becomes 02 02 65 03. The cast to unsigned
// makes the shifts plain for negative values too: -1 gives four bytes of ff.
Bytes ints(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (const std::int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

Bytes text(std::string_view s) {
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

Reply value(std::int32_t v) { return {ReplyKind::Value, ReplyLayout::None, v, {}, {}, false}; }
Reply data(ReplyKind kind, ReplyLayout layout, Bytes bytes) {
    return {kind, layout, 0, std::move(bytes), {}, false};
}
Reply list(std::vector<std::string> strings, bool wide) {
    return {ReplyKind::StringList, ReplyLayout::Text, 0, {}, std::move(strings), wide};
}

// One reply with both of its expected forms. The error stands beside the reply because the
// formatters take it as an argument of its own.
struct Row {
    const char* what;
    int error;
    Reply reply;
    Bytes binary;
    Bytes textForm;
};

// The binary form is raw bytes after the error; the text form writes each integer as eight hex
// digits, high digit first, parted by slashes, so -7 reads fffffff9. An error replaces stored data
// by 0 but leaves a plain value. A fixed layout decides only how many integers the text form
// shows: seven given to SixInts all stay in the binary form, and the text stops after six.
// FiveInts also writes the length in bytes, 5 * 4 = 0x14.
const std::vector<Row> kRows = {
    {"before any command", 0, {}, ints({0, 0}), text("00000000/00000000")},
    {"a value", 0, value(0x03650202), ints({0, 0x03650202}), text("00000000/03650202")},
    {"a negative value", 0, value(-1), ints({0, -1}), text("00000000/ffffffff")},
    {"an error keeps the stored value", -7, value(5), ints({-7, 5}), text("fffffff9/00000005")},
    {"an error hides stored data", -2, data(ReplyKind::Copy, ReplyLayout::Text, text("abc")),
     ints({-2, 0}), text("fffffffe/00000000")},
    {"text data", 0, data(ReplyKind::Copy, ReplyLayout::Text, text("ab")),
     Bytes{0, 0, 0, 0, 'a', 'b', 0}, text("00000000/ab")},
    {"handed text data", 0, data(ReplyKind::Handed, ReplyLayout::Text, {'x', 'y'}),
     Bytes{0, 0, 0, 0, 'x', 'y'}, text("00000000/xy")},
    {"no data", 0, data(ReplyKind::Copy, ReplyLayout::Text, {}), ints({0}), Bytes{}},
    {"a list", 0, list({"one", "two"}, false),
     [] {
         Bytes b = ints({0, 2});
         // The length 8 is spelled out because the literal has zeros inside it; without it the
         // view would end after "one". Binary strings each end in a zero, while the text form
         // parts them with \x02.
         for (const char c : std::string_view("one\0two\0", 8)) b.push_back(static_cast<std::uint8_t>(c));
         return b;
     }(),
     text("00000000/00000002/one\x02two")},
    {"a wide list ends strings with a zero unit", 0, list({std::string("a\0", 2)}, true),
     Bytes{0, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0}, text(std::string_view("00000000/00000001/a\0", 20))},
    {"six ints", 0, data(ReplyKind::Copy, ReplyLayout::SixInts, ints({1, 2, 3, 4, 5, 6, 7})),
     [] { Bytes b = ints({0, 1, 2, 3, 4, 5, 6, 7}); return b; }(),
     text("00000000/00000001/00000002/00000003/00000004/00000005/00000006")},
    {"fourteen ints of a short record read zeros", 0,
     data(ReplyKind::Copy, ReplyLayout::FourteenInts, ints({-1, 16})), ints({0, -1, 16}),
     text("00000000/ffffffff/00000010/00000000/00000000/00000000/00000000/00000000/00000000/"
          "00000000/00000000/00000000/00000000/00000000/00000000")},
    {"five ints after the length", 0,
     data(ReplyKind::Copy, ReplyLayout::FiveInts, ints({9, 8, 7, 6, 5})), ints({0, 9, 8, 7, 6, 5}),
     text("00000000/00000014/00000009/00000008/00000007/00000006/00000005")},
    {"no layout: the error alone", 0, data(ReplyKind::Copy, ReplyLayout::None, {1}),
     Bytes{0, 0, 0, 0, 1}, text("00000000")},
};

TEST(Replies, BinaryAndTextFormsByteForByte) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Dde_BinaryReply(row.error, row.reply), row.binary);
        EXPECT_EQ(Dde_FormatTextReply(row.error, row.reply), row.textForm);
    }
}

TEST(Replies, WideCommandsAlwaysGetTheBinaryForm) {
    ReplyState state;
    state.reply = value(3);
    EXPECT_EQ(Dde_ReplyBytes(state, true), text("00000000/00000003"));
    EXPECT_EQ(Dde_ReplyBytes(state, false), ints({0, 3}));
    // The same request for text that gave the text form above now gets bytes: the wide mode of the
    // last command outweighs the flag.
    state.lastMode = TextMode::Wide;
    EXPECT_EQ(Dde_ReplyBytes(state, true), ints({0, 3}));
}

}  // namespace
