#include "files/native/dialogs_link.h"
#include "files/native/print_link.h"
#include "files/native/tools_link.h"

Wire<FileQuestions> g_fileQuestions("FileQuestions");
Wire<PagePictures> g_pagePictures("PagePictures");
Wire<SavedDocuments> g_savedDocuments("SavedDocuments");
