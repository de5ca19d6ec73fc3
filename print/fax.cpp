// The fax page files, the address file and the start of the fax program.
#include "print/fax.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/country.h"
#include "platform/draw/fax_output.h"
#include "platform/draw/print_output.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/programs.h"
#include "platform/resources/res_module.h"
#include "print/print_records.h"

namespace {

constexpr int kKorea = 82;
constexpr int kNoFaxProgramText = 21726;
constexpr char kHelperPageFile[] = "REVIZOV.FAX";
constexpr char kAddressSignature[] = "QFAXMERGE V1.1";
constexpr std::size_t kSignatureField = 32;
// The name field is 106 - 93 = 13 bytes, which just holds "FAX00012.WFX" (12 characters) and its
// closing zero.
constexpr std::size_t kEntryName = 93;  // where the page file's name starts

struct FaxJob {
    bool helper = false;
    bool merge = false;
    std::string folder;     // the temporary folder, with its '/'
    std::string pageFile;   // the current page file's name
    std::vector<std::string> made;  // every page file of this job
    std::FILE* addresses = nullptr;
};

std::string g_programFolder;
// Counts up over the run, so that names are not used again while their
// files may still be with the fax program.
int g_counter = 0;
FaxJob g_job;
std::string g_lastPageFile;

std::string programFolder() {
    return g_programFolder.empty() ? L20_ProgramFolder() : g_programFolder;
}

bool exists(const std::string& path) {
    ErrorScope quiet;
    return L20_FileExists(path.c_str()) == 1;
}

// The next "FAX%05d.WFX" that no file of the temporary folder has.
std::string nextFreeName() {
    // The counter starts at 0 in every run, so names are also checked against the folder. With the
    // counter at 12 the first try is FAX00012.WFX, and a name that exists moves on to 13.
    for (;;) {
        char name[32];
        std::snprintf(name, sizeof name, "FAX%05d.WFX", g_counter++ % 100000);
        if (!exists(g_job.folder + name)) return name;
    }
}

// The job's state changes after the output has accepted the file, so a refused name is not listed
// in made and Fax_Finish will not delete it.
bool pointAt(HDC dc, const std::string& name) {
    if (!L20_PrintSetOutputFile(dc, g_job.folder + name)) return false;
    g_job.pageFile = name;
    g_job.made.push_back(name);
    g_lastPageFile = g_job.folder + name;
    return true;
}

// One record's entry: its address fields and its page file's name.
bool writeEntry() {
    // Zero-filled, so short fields and a short file name are padded with zeros to the fixed entry
    // size.
    char entry[kFaxAddressEntry] = {};
    if (const PrintRecords* records = Print_Records(); records && records->addressFields) {
        char fields[kEntryName] = {};
        records->addressFields(fields);
        std::memcpy(entry, fields, sizeof fields);
    }
    // Copies at most 12 characters, which leaves the entry's last byte zero.
    std::strncpy(entry + kEntryName, g_job.pageFile.c_str(), kFaxAddressEntry - kEntryName - 1);
    return std::fwrite(entry, 1, sizeof entry, g_job.addresses) == sizeof entry;
}

bool startAddressFile() {
    const std::string path = g_job.folder + kFaxAddressFile;
    g_job.addresses = std::fopen(path.c_str(), "wb");
    if (!g_job.addresses) {
        L20_SetErrorStr(Err_FromErrno(errno), path);
        return false;
    }
    char signature[kSignatureField] = {};
    std::memcpy(signature, kAddressSignature, sizeof kAddressSignature - 1);
    std::int32_t count = 0, index = 0;
    if (const PrintRecords* records = Print_Records(); records && records->range)
        records->range(&count, &index);
    // The count is stored low byte first whatever the machine's byte order: 300 (0x12C) becomes 2C
    // 01 00 00. It stays 0 when the records give no range. Together with the 32-byte signature
    // this makes the 36-byte header.
    unsigned char countBytes[4];
    for (int k = 0; k < 4; ++k) countBytes[k] = static_cast<unsigned char>(count >> (8 * k));
    const bool ok = std::fwrite(signature, 1, sizeof signature, g_job.addresses) == sizeof signature &&
                    std::fwrite(countBytes, 1, 4, g_job.addresses) == 4 && writeEntry();
    if (!ok) L20_SetErrorStr(Err_FromErrno(EIO), path);
    return ok;
}

void closeAddresses() {
    if (g_job.addresses) std::fclose(g_job.addresses);
    g_job.addresses = nullptr;
}

}  // namespace

void Fax_SetProgramFolder(const std::string& folder) {
    g_programFolder = folder;
}

const std::string& Fax_LastPageFile() {
    return g_lastPageFile;
}

int Fax_ProgramMissing() {
    return L20_GetCountryCode() != kKorea || !exists(programFolder() + kFaxProgram) ? 1 : 0;
}

int Fax_Send(HDC dc) {
    // An address file left open by an earlier job must be closed before the job record is
    // overwritten, or its handle would be lost.
    closeAddresses();
    g_job = FaxJob{};
    g_job.helper = Fax_ProgramMissing() != 0;
    const std::string program = programFolder() + (g_job.helper ? kFaxHelper : kFaxProgram);
    if (!exists(program)) {
        L20_SetErrorText(L20_LoadResString(L20_CurrentResModule(), kNoFaxProgramText));
        return 0;
    }
    g_job.folder = L20_GetDir(kDirTemp);
    if (g_job.folder.empty()) return 0;
    // The page file is set before the address file is started, because the first entry written
    // there carries the page file's name.
    if (!pointAt(dc, g_job.helper ? kHelperPageFile : nextFreeName())) return 0;
    g_job.merge = Print_Records() != nullptr;
    if (g_job.merge && !startAddressFile()) return 0;
    return 1;
}

int Fax_StartRecordFile(HDC dc) {
    if (!g_job.merge || !g_job.addresses) return 0;
    // The new page file comes first here too, since writeEntry takes the name from the job.
    if (!pointAt(dc, nextFreeName())) return 0;
    if (!writeEntry()) {
        L20_SetErrorStr(Err_FromErrno(EIO), g_job.folder + kFaxAddressFile);
        return 0;
    }
    return 1;
}

void Fax_Finish(bool failed) {
    if (failed) {
        // Deletion covers the names in made and, for a merge, the address file, which is closed
        // first. Resetting the job afterwards makes a later Fax_StartRecordFile answer 0.
        ErrorScope quiet;
        // Only this job's files: earlier jobs' may still be with the fax
        // program.
        for (const std::string& name : g_job.made) L20_FileDelete((g_job.folder + name).c_str());
        if (g_job.merge) {
            closeAddresses();
            L20_FileDelete((g_job.folder + kFaxAddressFile).c_str());
        }
        g_job = FaxJob{};
        return;
    }
    std::vector<std::string> argv;
    if (g_job.merge) {
        // Closing flushes the buffered entries, so the file is complete before the fax program is
        // started on it.
        closeAddresses();
        argv = {programFolder() + (g_job.helper ? kFaxHelper : kFaxProgram), "/MERGE",
                g_job.folder + kFaxAddressFile};
    } else if (g_job.helper) {
        argv = {programFolder() + kFaxHelper, g_job.folder + g_job.pageFile};
    } else {
        argv = {programFolder() + kFaxProgram, "/SEND", g_job.folder + g_job.pageFile};
    }
    // The arguments are already copied into argv, so the job can be cleared before the program
    // starts.
    g_job = FaxJob{};
    L20_StartProgram(argv);
}
