// The template gallery: a new document from a template, the recently used
// templates and the templates by category, with a preview of each; the
// category manager and the template-information dialog.
#pragma once

#include <string>
#include <vector>

#include "files/actions/file_params.h"
#include "platform/wiring.h"

// One row of the saved lists: a recent template's path, or a category's
// folder followed by its file pattern ("/x/letters/*.jwt"); its text.
struct TemplateListEntry {
    std::string path;
    std::string description;
    friend bool operator==(const TemplateListEntry&, const TemplateListEntry&) = default;
};
using TemplateList = std::vector<TemplateListEntry>;

// The saved lists the gallery reads and edits: the recent templates and,
// per template language (0 Korean, 1 English, 2 Japanese, 3 Chinese,
// 4 Taiwanese), the categories and the one last shown. The shell installs
// them at start-up; until then every list is empty.
class TemplateLists {
  public:
    virtual ~TemplateLists() = default;
    virtual TemplateList recent() { return {}; }
    virtual void removeRecent(int /*n*/) {}
    virtual int language() { return 0; }
    // Switches the template language; false when its list cannot be made.
    virtual bool setLanguage(int /*language*/) { return true; }
    virtual TemplateList categories() { return {}; }
    virtual void saveCategories(const TemplateList& /*list*/) {}
    virtual std::string lastCategory() { return {}; }
    virtual void setLastCategory(const std::string& /*description*/) {}
};
extern Wire<TemplateLists> g_templateLists;

// The pick record of the new-from-template action. 0 cancelled, 1 a
// template chosen (its path in the pick); another file asked for on the
// sheet is chosen here and answered the same way.
int DlgTemplateGallery_Run(TemplatePick* pick);

// The category manager on the current language's categories: 1 when they
// changed.
int DlgCategoryMan_Run();

// The template-information record: a category's folder, description and
// file pattern, and the mode (1 edit, 2 new).
struct TemplateInfoRecord {
    std::string folder;
    std::string description;
    std::string pattern;
    int mode = 2;
};
// 1 OK with the record filled, 0 Cancel.
int DlgTemplateInfo_Run(TemplateInfoRecord* record);

// The templates of one folder as the gallery lists them: the file names
// that match the pattern, sorted, each with its description, or a mark
// that says the file cannot be read as a template.
struct TemplateFile {
    std::string name;
    std::string description;
    bool readable = false;
};
std::vector<TemplateFile> DlgTemplateGallery_ListFolder(const std::string& folder,
                                                        const std::string& pattern);
