// What the model asks of the document files: the untitled name of a new
// document, opening a file into the current document, the closing work of
// a document, and paragraphs and control data read from or written to the
// document file that is open. The files layer implements it and installs
// it at start-up; until then a call that would need a file says that the
// file service is not available.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hstring.h"
#include "platform/wiring.h"

struct Paragraph;

class ModelFiles {
  public:
    virtual ~ModelFiles() = default;

    // The first untitled name no open document uses.
    virtual std::string untitledName() { return {}; }
    // Opens a file of a format (tag) into the current document: the load
    // flags in options, the load kind in mode. 1/0.
    virtual int open(const std::string& /*path*/, const char* /*tag*/, int /*options*/,
                     int /*mode*/) {
        wiring::notBuilt("DocFile_Open");
        return 0;
    }
    // Offers to save the current document before it goes; 0 when the user
    // cancelled or the save failed.
    virtual int querySave() { return 0; }
    // Opens a document file in the current document's window, in place of
    // the document there (re-initialised first, without a question). 1/0.
    virtual int openHere(const std::string& /*path*/) {
        wiring::notBuilt("DocFile_OpenPathOpt");
        return 0;
    }
    // The closing work of the current document; 0 when it must stay open.
    virtual int closeCleanup() { return 1; }
    // The records of a block kept aside for the current document are dropped.
    virtual void deleteBlockStash() {}
};

extern Wire<ModelFiles> g_modelFiles;
