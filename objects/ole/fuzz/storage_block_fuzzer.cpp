// The object storage block's fuzz target: each input is a block's bytes
// after its id and length (the marker, then a compound file), read for
// three object controls named as the seeds name their storages. Whatever
// was read is drawn from (its cached picture made a file and measured,
// which checks every record of a metafile) and written again; a damaged input must end in a pending error, never a crash, a
// hang, a leak or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/objects/float_obj.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/ole_storage_block.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FloatObj controls[3];
    const char* names[3] = {"00000000.OOO", "00000001.OOO", "0000000A.OOO"};
    Pic_ClearFileList();
    for (int k = 0; k < 3; ++k) {
        controls[k].code = 11;
        controls[k].pic.source = kPicOle;
        controls[k].geom.innerWidth = 1500;
        controls[k].geom.innerHeight = 900;
        Pic_SetSourceName(&controls[k], names[k]);
        Pic_FileList().push_back(&controls[k]);
    }
    if (Ole_LoadDocBlock(std::span(data, size))) {
        Pic_ClearFileList();
        for (FloatObj& c : controls) {
            // The picture player checks every record of the cached picture.
            const std::string path = Ole_PicturePath(&c);
            std::int32_t w = 0, h = 0;
            if (!path.empty()) L20_PicMeasure(path, &w, &h);
            Pic_FileList().push_back(&c);
        }
        std::vector<std::uint8_t> again;
        Ole_BuildDocBlock(&again);
    }
    Pic_ClearFileList();
    for (FloatObj& c : controls) Pic_FreeControlData(&c);
    L20_ErrorDiscard();
    L20_SetError(0);
    return 0;
}
