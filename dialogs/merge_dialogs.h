// The mail-merge dialog: the data source (an open document, a data file
// or the address book) and the output (printer, a new document file, the
// screen first, or the fax program).
#pragma once

#include <cstdint>

inline constexpr int kMergeToPrinter = 0;
inline constexpr int kMergeToFile = 1;
inline constexpr int kMergePreviewFirst = 2;
inline constexpr int kMergeToFax = 3;

inline constexpr int kMergeFromDocument = 0;
inline constexpr int kMergeFromDataFile = 1;
inline constexpr int kMergeFromAddressBook = 2;

inline constexpr int kMergePath = 260;

// What the merge dialog fills and Merge_Run takes.
struct MergeRequest {
    std::int32_t outputKind = kMergeToPrinter;
    char outputPath[kMergePath] = {};
    std::int32_t sourceKind = kMergeFromDataFile;
    // The open document that holds the values; a name whose first byte is
    // not above '9' starts with a 4-character window-number prefix.
    char fieldDocument[kMergePath] = {};
    char dataFile[kMergePath] = {};
    // Non-zero: the table's text is in the system's code (KS).
    std::int32_t codeConversion = 1;
    // Filled by the action for the dialog: the open documents' names.
    std::int32_t windowCount = 0;
    const char (*windowNames)[kMergePath] = nullptr;
};

// Runs the dialog on the request; the fax output is offered only with the
// address book and only when `faxAvailable`. 1 OK, 0 Cancel.
int DlgMergeGen_Run(MergeRequest* request, bool faxAvailable);
