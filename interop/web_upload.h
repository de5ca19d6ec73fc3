// Saving the document to a web server by FTP: it is written as a web page
// with its pictures into a folder of its own, and the page, the pictures
// and any further files the user picked are stored on the server (FTP or
// FTPS), the missing folders made; the page's address can then be shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kActUploadWeb = 422;
inline constexpr const char* kUploadSection = "Save FTP";

// Action 422's record. The password is plain only while the action runs;
// it is kept in the desktop's secret store, never in the settings file.
struct UploadJob {
    char server[260];
    char user[260];
    char password[260];
    char directory[260];
    char url[260];
    char remoteName[260];  // the page's name on the server
    std::int32_t homeDirectory;  // the folder is "public_html"
    std::int32_t indexPage;      // the page is "index.html"
    std::int32_t withPictures;
    std::int32_t viewAfterUpload;
    std::int32_t useTls;  // FTPS
};

// One file to store: where it is and its name in the remote folder.
struct UploadFile {
    std::string local;
    std::string remote;
};

void Ftp_InstallActions();
// The page's name on the server for a document's path: the file name
// without folder and extension, blanks made "_", then ".html".
std::string Ftp_RemotePageName(const std::string& documentPath);
// A five-letter stem (A to Z only) made from the remote page name; the
// page's pictures are named after it.
std::string Ftp_HashName5(std::string_view name);
// The further files the user picked in the file-list dialog for the
// upload under way (all listed, and those checked: these are sent). The
// settings dialog starts with none; Cancel and the end of the upload clear
// them.
struct ExtraFiles {
    std::vector<std::string> listed;
    std::vector<std::string> checked;
};
ExtraFiles& Ftp_ExtraFiles();
// The remote folder the job names: "public_html" for the home page folder.
std::string Ftp_RemoteFolder(const UploadJob& job);
// Stores the files in order; 1 when all arrived, else 0 with the pending
// error (0x20000104 login, 0x20000105 a refused transfer, 0x20000108 a
// folder that could not be made, 0x20000109 a missing local file).
int Ftp_RunTransfer(const UploadJob& job, const std::vector<UploadFile>& files);
int Ftp_RunUploadSettingsDialog(UploadJob* job);
int Ftp_RunFileListDialog(UploadJob* job);
