// Faxes: a document printed into fax page files (TIFF class F) in this
// run's private temporary folder, then handed to the fax program with an
// argument list naming them. During a mail merge every record is a fax
// of its own and an address file lists each record's recipient and page
// file. The fax program is "jwdw-qfax" in the program's folder, used on
// Korean systems where it is there; else our helper "jwdw-fax".
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw/draw_context.h"

inline constexpr const char* kFaxProgram = "jwdw-qfax";
inline constexpr const char* kFaxHelper = "jwdw-fax";
inline constexpr const char* kFaxAddressFile = "AddrTemp.dat";
inline constexpr std::size_t kFaxAddressHeader = 36;
inline constexpr std::size_t kFaxAddressEntry = 106;

// 1 when the fax program cannot be used (the system is not Korean, or the
// program is not there): the helper is used then, and a merge offers no
// fax output.
int Fax_ProgramMissing();
// Points the new fax output at its page file; with a merge running,
// starts the address file with the first record's entry. 1, or 0 with the
// pending error (no fax program and no helper, a file not writable).
int Fax_Send(HDC dc);
// A merge's next record: its own page file and address entry. 1/0.
int Fax_StartRecordFile(HDC dc);
// After the output was released: a failed job deletes the files it made
// (and only those); a finished one starts the fax program on them.
void Fax_Finish(bool failed);

// Tests: the folder the fax programs are looked for in (empty: the
// program's own folder).
void Fax_SetProgramFolder(const std::string& folder);
// The page files of the job in progress or last finished.
const std::string& Fax_LastPageFile();
