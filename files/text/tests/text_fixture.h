// Plain-text tests: byte fixtures made with the iconv program at test
// time, and documents read back as UTF-8 paragraphs.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/native/tests/native_fixture.h"
#include "files/text/code_cursor.h"
#include "files/text/text_file.h"
#include "model/control_codes.h"
#include "model/ctrl_data.h"
#include "model/paragraph.h"
#include "platform/charcode/convert.h"

namespace test {

// Runs the iconv program over bytes; empty when it fails (a test that
// needs the bytes then fails on them).
inline std::string iconvProgram(const std::string& bytes, const std::string& from,
                                const std::string& to, const std::string& scratch) {
    {
        std::ofstream out(scratch, std::ios::binary);
        out << bytes;
    }
    const std::string command = "iconv -f " + from + " -t " + to + " '" + scratch + "' 2>/dev/null";
    std::string result;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) result.append(buffer, n);
        if (pclose(p) != 0) result.clear();
    }
    return result;
}

// The iconv names of the text codes.
inline const char* iconvName(int code) {
    switch (code) {
        case kTextJohab:
            return "JOHAB";
        case kTextKs:
            return "CP949";
        case kTextSystem:
            return "UTF-8";
        case kTextUnicode:
            return "UTF-16LE";
        case kTextJis:
            return "ISO-2022-JP";
        case kTextShiftJis:
            return "CP932";
        case kTextGb:
            return "GBK";
        case kTextBig5:
            return "CP950";
        case kTextEucJp:
            return "EUC-JP";
        default:
            return "UTF-8";
    }
}

// A paragraph's text as UTF-8, controls left out.
inline std::string utf8Of(const Paragraph* p) {
    HString units;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u)) {
            i += u == 0 ? 1 : Ctrl_UnitLength(u);
            continue;
        }
        units.push_back(u);
        ++i;
    }
    return Code_HStrToUtf8(units);
}

inline std::vector<std::string> utf8Paragraphs(const Paragraph* head) {
    std::vector<std::string> out;
    const Paragraph* p = head;
    do {
        out.push_back(utf8Of(p));
        p = p->next;
    } while (p != head);
    return out;
}

class TextTest : public NativeTest {
  protected:
    // Bytes of UTF-8 text in a text code, through the iconv program.
    std::string inCode(const std::string& utf8, int code) {
        return iconvProgram(utf8, "UTF-8", iconvName(code), file("iconv-in"));
    }
    std::string toUtf8(const std::string& bytes, const std::string& from) {
        return iconvProgram(bytes, from, "UTF-8", file("iconv-in"));
    }

    // The objects of a control code in the body, in text order.
    std::vector<FloatObj*> objects(int code) {
        std::vector<FloatObj*> out;
        Paragraph* p = body();
        do {
            HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1;) {
                if (text[i] == code)
                    if (FloatObj* o = Ctrl_Obj(text + i)) out.push_back(o);
                i += Ctrl_IsControl(text[i]) && text[i] != 0 ? Ctrl_UnitLength(text[i]) : 1;
            }
            p = p->next;
        } while (p != body());
        return out;
    }

    // What the last open met.
    const TextReadReport& report() const { return report_; }

    // Opens a file into a fresh document with a tag.
    std::vector<std::string> open(const std::string& bytes, const std::string& tag) {
        home_.write(file("in.txt"), bytes);
        freshDocument();
        EXPECT_EQ(TextFile_InsertByTag(file("in.txt"), tag, 0, &report_), 1) << L20_GetErrorStr();
        return utf8Paragraphs(body());
    }

    TextReadReport report_;

    // The body made of UTF-8 paragraphs.
    void setUtf8Body(const std::vector<std::string>& paras) {
        setBody(std::vector<std::string>(paras.size(), ""));
        Paragraph* p = body();
        for (const std::string& s : paras) {
            const HString u = Code_Utf8ToHStr(s);
            if (!u.empty()) {
                EXPECT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
            }
            p = p->next;
        }
    }

    static std::string slurp(const std::string& path) { return TestHome::read(path); }
};

}  // namespace test
