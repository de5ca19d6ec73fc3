// Embedded objects made by hand for tests: a small metafile, the CompObj
// stream that names an object's type, the cached picture stream, and a
// record for a picture control holding all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/objects/float_obj.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/ole_object.h"
#include "objects/ole/ole_presentation.h"

namespace test {

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A metafile without a placeable head: a 100 x 50 window and a filled
// rectangle over its left half, drawn with the default black brush.
inline std::vector<std::uint8_t> sampleMetafile() {
    std::vector<std::uint8_t> records;
    const auto record = [&](std::uint16_t function, std::vector<std::uint16_t> params) {
        put32(records, static_cast<std::uint32_t>(3 + params.size()));
        put16(records, function);
        for (std::uint16_t p : params) put16(records, p);
    };
    record(0x020B, {0, 0});      // SetWindowOrg(y, x)
    record(0x020C, {50, 100});   // SetWindowExt(y, x)
    record(0x041B, {50, 50, 0, 0});  // Rectangle(bottom, right, top, left)
    record(0x0000, {});          // end
    std::vector<std::uint8_t> b;
    put16(b, 1);   // in memory
    put16(b, 9);   // head words
    put16(b, 0x0300);
    put32(b, static_cast<std::uint32_t>((18 + records.size()) / 2));
    put16(b, 0);   // objects
    put32(b, 7);   // largest record, in words
    put16(b, 0);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

inline std::vector<std::uint8_t> lengthPrefixed(const std::string& s) {
    std::vector<std::uint8_t> b;
    put32(b, static_cast<std::uint32_t>(s.size() + 1));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return b;
}

inline std::vector<std::uint8_t> compObjStream(const std::string& userType, const std::string& progId) {
    std::vector<std::uint8_t> b;
    put32(b, 0xFFFE0001u);
    put32(b, 0x00000A03u);
    put32(b, 0xFFFFFFFFu);
    b.resize(28, 0);
    const auto user = lengthPrefixed(userType);
    b.insert(b.end(), user.begin(), user.end());
    put32(b, 0);  // no clipboard format
    const auto prog = lengthPrefixed(progId);
    b.insert(b.end(), prog.begin(), prog.end());
    return b;
}

inline ClassId classIdOf(std::uint8_t first) {
    ClassId id{};
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(first + i * 3);
    return id;
}

// Makes `pic` an object control with a storage of that class, its type
// names and a cached metafile of extent 2710 x 1355 HIMETRIC.
inline OleObj& makeSampleObject(FloatObj* pic, const ClassId& classId, const std::string& userType,
                                const std::string& progId) {
    pic->pic.source = kPicOle;
    OleObj& r = *Ole_NewObjectRecord(pic);
    r.storage.classId = classId;
    r.storage.put("\x01" "CompObj", false).data = compObjStream(userType, progId);
    r.storage.put("\x01" "Ole", false).data = {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    OlePresentation pres;
    pres.format = kCfMetafilePict;
    pres.width = 2710;
    pres.height = 1355;
    pres.data = sampleMetafile();
    r.storage.put("\x02" "OlePres000", false).data = Ole_WritePresentation(pres);
    r.storage.put("CONTENTS", false).data = std::vector<std::uint8_t>(5000, 0x5A);
    r.extentCx = 2710;
    r.extentCy = 1355;
    Ole_ObjectNameAnsi(pic);
    pic->geom.innerWidth = 1500;
    pic->geom.innerHeight = 750;
    return r;
}

}  // namespace test
