/*
 * Defines four global Wire objects, each constructed with the name of its type argument as text.
 */
#include "files/native/dialogs_link.h"
#include "files/native/print_link.h"
#include "files/native/tools_link.h"

Wire<FileQuestions> g_fileQuestions("FileQuestions");
Wire<PagePictures> g_pagePictures("PagePictures");
Wire<SlideSettings> g_slideSettings("SlideSettings");
Wire<SavedDocuments> g_savedDocuments("SavedDocuments");
