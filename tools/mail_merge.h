// The mail merge: the merge fields (control code 22) of the current
// document filled with one record after another of a field document, a
// data table or the address book, and one filled copy per record sent to
// the printer, the fax, the print preview or a new document file.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/merge_dialogs.h"
#include "platform/hstring.h"

struct Document;
struct Paragraph;
struct PrintSettingsRec;

inline constexpr std::uint32_t kErrMergeNoRecords = 0x2000003A;
inline constexpr std::uint32_t kErrMergeNoField = 0x200000BF;

// Runs a whole merge of `doc`, the document its fields stand in. Printer
// and fax output go through the print job with `settings` (null: the print
// action's defaults). 0 when the source cannot be opened, else 1.
int Merge_Run(Document& doc, const MergeRequest& request, PrintSettingsRec* settings = nullptr);

// The source in use: 0 none, 1 field document, 2 data file, 3 address
// book. Non-zero while a merge runs: merge fields then show the current
// record's values.
int Merge_ActiveSource();

int Merge_OpenSource(int sourceKind, const std::string& fieldDocument, const std::string& dataFile,
                     int codeConversion);
void Merge_CloseSource(int sourceKind);
// The value of the merge field at `control` in the current record, at
// most capacity - 1 units; 1, or 0 with the pending error.
int Merge_GetFieldValue(const HChar* control, HString* out, std::size_t capacity);
// Steps to the next record: 1 when there is one.
int Merge_NextRecord(int sourceKind);
// The next record of the running merge, the document laid out again for
// it when there is one.
int Merge_AdvanceRecord();
int Merge_SetRecord(std::int32_t index);
// 0 when no source is open or it has no records; else the count and the
// current index, 1.
int Merge_GetRecordRange(std::int32_t* count, std::int32_t* index);
// Writes the paragraph filled with the current record to the document
// file being written (the last paragraph of a copy ends its page). 0
// stops the output.
int Merge_FillParagraph(Paragraph* para, std::int32_t ordinal);
// The fax address of the current address-book record: columns 0, 11 and
// 18 at offsets 0, 21 and 62; nothing when no address book is open.
void Merge_GetAddressFields(char (&out)[93]);
// Ends the address-book library when it was loaded: 1, else 0.
int Merge_AddressBookExit();

// The address-book library, its path settled by the caller (tests name a
// library of their own). Empty: the one in the program's add-on folder.
void Merge_SetAddressBookLibrary(const std::string& path);
// The 25 address-book column names.
HString Merge_AddressColumnName(int column);

// Installs the merge action (184), the data tables' answer to the open
// dispatcher and the merge's answers to the model and the layout.
void Tools_InstallMailMerge();
