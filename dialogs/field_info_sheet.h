// The field information sheet: a new field of one of four kinds, or the
// kind of the field being changed: a click-here field (its guide and help
// from the last twenty used), a user-information item, a document-summary
// item or the date in one of the preset forms.
#pragma once

#include <string>
#include <vector>

#include "commands/dialogs_link.h"

// The pages, in tab order.
enum FieldInfoPage : int {
    kFieldInfoClickHere = 0,
    kFieldInfoUser = 1,
    kFieldInfoDocument = 2,
    kFieldInfoDate = 3,
};

// The record's kind and sub-kind after OK: 4 (click-here) with 0, or 3 (a
// value shown between a begin and an end) with the source (0 summary, 1
// user information, 2 date); the text is the source's key or the date
// form, a click-here field's guide and help are text and subText.
// `insert` 0 opens only the page of the record's own kind. 1 OK, 0 cancel.
int DlgFieldInfo_Run(FieldRecord* record, int insert);

// The row a page selects for a record's text: the index of `key` among
// `keys`, else 0.
int DlgFieldInfo_RowOf(const std::vector<std::string>& keys, const std::string& key);
