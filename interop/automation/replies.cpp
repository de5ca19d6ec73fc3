/*
 * Turns a conversation's stored error and result into the bytes that answer its request.
 * Dde_ReplyBytes picks one of the two encoders from the client's reply mode and the mode of its
 * last command. Both encoders settle the short case first: on an error, or when there is at most a
 * value, two ints go out and stored data is left behind. Only after that do the kind and the
 * layout decide how data is written. Nothing is kept between calls; the state is only read.
 */
#include "interop/automation/replies.h"

#include <cstdio>

namespace {

void putInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// The record's int at index, 0 past its end: a short record reads as zeros.
std::int32_t intAt(const std::vector<std::uint8_t>& data, std::size_t index) {
    // A tail of fewer than four bytes also counts as past the end: with 6 bytes, index 1 would
    // need 8 and gives 0.
    if ((index + 1) * 4 > data.size()) return 0;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(data[index * 4 + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

std::string hex(std::int32_t value) {
    // Eight digits and the ending zero. A negative value goes through unsigned, so -1 gives
    // "ffffffff" and the field stays eight wide.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<std::uint32_t>(value));
    return text;
}

bool hasData(const Reply& reply) {
    if (reply.kind == ReplyKind::StringList) return true;  // a count, even of 0
    return !reply.data.empty();
}

std::string intFields(const std::vector<std::uint8_t>& data, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "/" + hex(intAt(data, i));
    return text;
}

std::string textOf(int error, const Reply& reply) {
    switch (reply.layout) {
        case ReplyLayout::Text: {
            if (reply.kind == ReplyKind::StringList) {
                std::string text =
                    hex(error) + "/" + hex(static_cast<std::int32_t>(reply.strings.size())) + "/";
                for (std::size_t i = 0; i < reply.strings.size(); ++i) {
                    // A separator, not a terminator: error 0 with "a" and "b" gives
                    // "00000000/00000002/a", the byte 2, then "b".
                    if (i > 0) text += '\x02';
                    text += reply.strings[i];
                }
                return text;
            }
            // The data as a zero-ended text: it ends at its first zero.
            std::string data(reply.data.begin(), reply.data.end());
            return hex(error) + "/" + data.substr(0, data.find('\0'));
        }
        case ReplyLayout::SixInts: return hex(error) + intFields(reply.data, 6);
        case ReplyLayout::FourteenInts: return hex(error) + intFields(reply.data, 14);
        case ReplyLayout::FiveInts:
            // The length is that of the stored data, even when it is longer or shorter than the
            // five ints that follow.
            return hex(error) + "/" + hex(static_cast<std::int32_t>(reply.data.size())) +
                   intFields(reply.data, 5);
        case ReplyLayout::None: break;
    }
    return hex(error);
}

}  // namespace

std::vector<std::uint8_t> Dde_BinaryReply(int error, const Reply& reply) {
    std::vector<std::uint8_t> out;
    putInt(out, error);
    if (error != 0 || reply.kind == ReplyKind::Nothing || reply.kind == ReplyKind::Value) {
        // An error does not hide a stored value; a reply of another kind sends 0 in its place.
        putInt(out, reply.kind == ReplyKind::Value ? reply.value : 0);
        return out;
    }
    if (reply.kind == ReplyKind::StringList) {
        putInt(out, static_cast<std::int32_t>(reply.strings.size()));
        for (const std::string& s : reply.strings) {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
            if (reply.wideStrings) out.push_back(0);
        }
        return out;
    }
    out.insert(out.end(), reply.data.begin(), reply.data.end());
    return out;
}

std::vector<std::uint8_t> Dde_FormatTextReply(int error, const Reply& reply) {
    std::string text;
    if (error != 0 || reply.kind == ReplyKind::Nothing || reply.kind == ReplyKind::Value) {
        text = hex(error) + "/" + hex(reply.kind == ReplyKind::Value ? reply.value : 0);
    } else {
        if (!hasData(reply)) return {};
        text = textOf(error, reply);
    }
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

std::vector<std::uint8_t> Dde_ReplyBytes(const ReplyState& state, bool textReplies) {
    if (textReplies && state.lastMode != TextMode::Wide)
        return Dde_FormatTextReply(state.error, state.reply);
    return Dde_BinaryReply(state.error, state.reply);
}
