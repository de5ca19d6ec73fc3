// Sending the document by mail through the desktop's mail program
// (xdg-email): attached as a file (SendMail), or its text on the clipboard
// with a subject taken from the document (SendMail2, SendMail3).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/hstring.h"

struct Document;

inline constexpr int kActSendMailMapi = 414;
inline constexpr int kActSendMail = 581;
inline constexpr int kActSendMail2 = 594;
inline constexpr int kActSendMail3 = 603;
inline constexpr const char* kMailProgram = "xdg-email";

// Installs the handlers of the mail actions.
void Mail_InstallActions();
// Action 414: the document as an attachment of a new message in the
// desktop's mail program, without a subject. A changed or untitled
// document goes as a copy in the temporary folder (under its own file name,
// "MAPIMail.jwd" when untitled) and stays as it was; a saved one goes as
// its file. The mail program's own failures are not reported.
void Mail_SendBySimpleMapi();
// The handler of the three actions (it reads the running action's number).
void Mail_SendByMailProgram();
// Whether the mail program is there (its menu items are greyed without it).
bool Mail_ProgramExists();
// The subject of a document: its summary title, else the first paragraph
// with text (blanks before it dropped), at most 79 units.
HString Mail_Subject(const Document& doc);
// The subject as the mail program gets it: UTF-8 without control
// characters (line breaks included).
std::string Mail_CleanSubject(std::string_view utf8);
// The mail program's arguments: the subject is one value after its
// option, never an option of its own; an empty subject or path is left out.
std::vector<std::string> Mail_Arguments(const std::string& subject, const std::string& attachment);
// The keyword of a document summary item (0 the empty text, 1 "title" ..
// 6 "comment"); null from 7 on.
const char* Api_SummaryItemKey(int index);
