#include "objects/drawing/picture_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/controls.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/picture_tail.h"

namespace {

// A file being read lists the pictures that carry files; a picture freed
// before the file ends (its paragraph was refused) must leave that list,
// or the end of the read writes into freed memory.
TEST(PictureFileList, AFreedPictureLeavesTheList) {
    Pic_ClearFileList();
    FloatObj kept{}, freed{};
    for (FloatObj* obj : {&kept, &freed}) {
        obj->code = kCtrlImage;
        obj->pic.source = kPicEmbedded;
        ASSERT_EQ(Pic_CopyControlData(obj, obj, PicCopy::kRead), 1);
    }
    ASSERT_EQ(Pic_FileList().size(), 2u);
    Pic_FreeControlData(&freed);
    const std::vector<FloatObj*>& list = Pic_FileList();
    EXPECT_EQ(std::count(list.begin(), list.end(), &freed), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), &kept), 1);
    Pic_ClearFileList();
}

}  // namespace
