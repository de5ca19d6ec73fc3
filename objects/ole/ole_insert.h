// New object controls at the caret: a record made from a storage (pasted,
// or a file packaged as an object) gets a picture control of its own, sized
// from the object's extent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/ole/ole_object.h"

// Where a new object's control is anchored, when not as a new picture's.
struct OlePlacement {
    std::int32_t anchor = 0;
    std::int32_t xOffset = 0, yOffset = 0;
};

// Inserts a picture control for the record at the caret, sized from its
// extent (1418 x 1418 units when it has none), anchored as the placement
// or else the record of a new picture says. The control or null with a
// pending error; on failure nothing stays behind.
FloatObj* Ole_InsertPictureControl(const std::shared_ptr<OleObj>& record,
                                   const OlePlacement* placement = nullptr);

// A record holding a file as a package object: the file's bytes in an
// "\1Ole10Native" stream, its name as the label, and a cached picture that
// shows the name. Null with a pending error when the file cannot be read.
std::shared_ptr<OleObj> Ole_PackageFile(const std::string& path);
// A new object made in the object dialog: the file the user chooses,
// packaged. Null when cancelled (no error) or failed; with no dialog
// installed, error 0x200000CA with text 6260 (the dialogs are missing).
FloatObj* Ole_InsertObjectDialog();
// Inserts a file at the caret as a package object; the control or null
// with a pending error.
FloatObj* Ole_InsertObjectFromFile(const std::string& path);

// The four known object servers of the insert commands (actions 272, 402,
// 403 and 404), by index 0-3.
inline constexpr int kKnownServers = 4;
struct KnownServer {
    int action;
    int nameText;  // resource text of its name
    const char* progId;
};
const KnownServer& Ole_KnownServer(int index);
// Inserts a new object of a known server at the caret. Its class is never
// registered on this system, so this fails as the lookup of an unknown
// class does: a pending error naming the server and why, nothing
// inserted. 0.
int Ole_InsertServerObject(int index);
// 1 when the server's class was found (only such rows are offered on the
// Insert menu, the first one always); the lookup never succeeds here.
int Ole_ServerAvailable(int index);
