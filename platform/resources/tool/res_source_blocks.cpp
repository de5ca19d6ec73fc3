// The two block formats: menus.txt ("menu <number>" ... "end", with nested
// "popup" blocks, "item" and "separator" lines) and dialogs.txt ("dialog
// <number>" ... "end", with "caption", "size", "font", "style" and
// "control" lines).
#include <algorithm>
#include <array>

#include "platform/resources/tool/res_source.h"
#include "platform/resources/tool/res_source_lex.h"

using namespace ressrc;

namespace {

// The count is written out, so adding a class means raising it too.
constexpr std::array<std::string_view, 11> kControlClasses = {
    "button", "checklist", "combobox",  "edit",   "historycombo",
    "hotkey", "listbox",   "scrollbar", "spin",   "static", "tree"};

// With both parts held to this limit, x plus width is at most 65534, which cannot overflow a
// 32-bit int when a dialog is closed.
constexpr std::int64_t kMaxDialogUnits = 32767;

// Quoted text and bare words are kept apart, so "checked" in quotes is not taken for a state, nor
// "5" in quotes for a number.
bool isWord(const Token& token) {
    return token.kind == Token::Kind::Word;
}
bool isString(const Token& token) {
    return token.kind == Token::Kind::String;
}

// Registers the number of a block for `kind`; a number given twice is
// refused with the line of its first place.
bool registerNumber(LineReader& reader, ResKind kind, int id, SourceTable& out) {
    auto& places = out.places[static_cast<std::size_t>(kind)];
    // An insertion that finds the number taken leaves the first place as it was, which is the line
    // the message names. This must run while the opening line is the current one, because
    // reader.place() supplies the place.
    if (const auto [at, added] = places.try_emplace(id, reader.place()); !added)
        return reader.fail(std::string(ResSource_KindName(kind)) + " " + std::to_string(id) +
                           " already given on line " + std::to_string(at->second.line));
    return true;
}

// "<keyword> <number>" opening a block.
bool parseBlockNumber(LineReader& reader, const std::vector<Token>& tokens, int& id) {
    const std::string& keyword = tokens[0].text;
    // Exactly two tokens: a missing number and extra words get the same message. The caller has
    // made sure that tokens[0] exists.
    if (tokens.size() != 2 || !isWord(tokens[1]))
        return reader.fail("expected '" + keyword + " <number>'");
    const auto number = ParseNumber(tokens[1].text, 0, kMaxResId);
    if (!number)
        return reader.fail(keyword + " number out of range (0 to " + std::to_string(kMaxResId) +
                           ")");
    id = static_cast<int>(*number);
    return true;
}

// Reads the number of tokens[index] into value.
template <typename Int>
bool parseField(LineReader& reader, const std::vector<Token>& tokens, std::size_t index,
                std::string_view what, std::int64_t min, std::int64_t max, Int& value) {
    // A line that ends too early and a quoted string in this position both count as missing. The
    // value is written only on success; min and max must fit Int, since the final cast does not
    // check.
    if (index >= tokens.size() || !isWord(tokens[index]))
        return reader.fail("missing " + std::string(what));
    const auto number = ParseNumber(tokens[index].text, min, max);
    if (!number)
        return reader.fail(std::string(what) + " '" + tokens[index].text +
                           "' is not a number from " + std::to_string(min) + " to " +
                           std::to_string(max));
    value = static_cast<Int>(*number);
    return true;
}

bool parseText(LineReader& reader, const std::vector<Token>& tokens, std::size_t index,
               std::string& text) {
    // An empty quoted text is accepted; only its absence is a fault.
    if (index >= tokens.size() || !isString(tokens[index]))
        return reader.fail("missing the quoted text");
    text = tokens[index].text;
    return true;
}

bool parseStyle(LineReader& reader, const std::vector<Token>& tokens, std::size_t index,
                std::uint32_t& style) {
    if (index >= tokens.size() || !isWord(tokens[index])) return reader.fail("missing the style");
    std::string bad;
    // On failure ParseFlags leaves the name it did not know in bad, for the message: WS_PURPLE
    // gives "unknown style 'WS_PURPLE'".
    const auto flags = ParseFlags(tokens[index].text, bad);
    if (!flags) return reader.fail("unknown style '" + bad + "'");
    style = *flags;
    return true;
}

// --- Menus -----------------------------------------------------------------

class MenuParser {
  public:
    MenuParser(LineReader& reader, SourceTable& out) : reader_(reader), out_(out) {}

    // parseBlocks works with either parser through the same members: this keyword, isOpen,
    // openNumber, open, parseInner and finish. A new block format has to offer them all.
    static constexpr std::string_view kKeyword = "menu";
    bool isOpen() const { return !open_.empty(); }
    int openNumber() const { return menuId_; }

    bool open(const std::vector<Token>& tokens) { return openMenu(tokens); }

    bool parseInner(const std::vector<Token>& tokens) {
        const std::string& keyword = tokens[0].text;
        if (keyword == "popup") return openPopup(tokens);
        if (keyword == "item") return addItem(tokens);
        if (keyword == "separator") return addSeparator(tokens);
        if (keyword == "end") return close(tokens);
        return reader_.fail("unknown line '" + keyword +
                            "' (expected popup, item, separator or end)");
    }

    bool finish() {
        if (open_.empty()) return true;
        return reader_.failAt(open_.back().line, open_.back().what + " has no 'end'");
    }

  private:
    struct Open {
        // Points at the list inside menu_ that new entries go to. It stays valid because only the
        // innermost block's list grows; a parent's list, whose growth could move the popup, is
        // left alone until the popup is closed.
        std::vector<MenuItem>* items;
        int line;
        std::string what;
    };

    bool openMenu(const std::vector<Token>& tokens) {
        if (!parseBlockNumber(reader_, tokens, menuId_)) return false;
        // The number is taken when the block opens, before its contents are known, so a repeated
        // menu is refused on its first line.
        if (!registerNumber(reader_, ResKind::Menu, menuId_, out_)) return false;
        // Closing the previous menu moved its contents away, so this one starts from a fresh
        // value.
        menu_ = MenuRes{};
        open_.push_back({&menu_.items, reader_.lineNo(), "menu " + std::to_string(menuId_)});
        return true;
    }

    bool openPopup(const std::vector<Token>& tokens) {
        MenuItem popup;
        popup.kind = MenuItem::Kind::Popup;
        if (!parseText(reader_, tokens, 1, popup.text)) return false;
        if (!parseStates(tokens, 2, popup)) return false;
        // The stack counts the menu itself as well as the popups. With a limit of 8, a menu and
        // seven nested popups fill it, and the eighth popup is refused.
        if (static_cast<int>(open_.size()) >= kMaxMenuDepth)
            return reader_.fail("popups nest deeper than " + std::to_string(kMaxMenuDepth - 1) +
                                " levels");
        auto& items = *open_.back().items;
        // The popup must be in its parent's list before its children can be pointed to. It was
        // moved there, so its text is read back from the list.
        items.push_back(std::move(popup));
        open_.push_back(
            {&items.back().children, reader_.lineNo(), "popup \"" + items.back().text + "\""});
        return true;
    }

    bool addItem(const std::vector<Token>& tokens) {
        MenuItem item;
        // The range starts at 1 because 0 is the id that popups and separators keep.
        if (!parseField(reader_, tokens, 1, "command id", 1, 65535, item.id)) return false;
        if (!parseText(reader_, tokens, 2, item.text)) return false;
        if (!parseStates(tokens, 3, item)) return false;
        open_.back().items->push_back(std::move(item));
        return true;
    }

    bool addSeparator(const std::vector<Token>& tokens) {
        if (tokens.size() != 1) return reader_.fail("a separator takes nothing after it");
        MenuItem separator;
        separator.kind = MenuItem::Kind::Separator;
        open_.back().items->push_back(std::move(separator));
        return true;
    }

    bool close(const std::vector<Token>& tokens) {
        if (tokens.size() != 1) return reader_.fail("'end' takes nothing after it");
        // Ends the innermost block, popup or menu alike. Only when the menu itself goes is the
        // finished tree moved to the table, so a menu left unclosed does not get there.
        open_.pop_back();
        if (open_.empty()) out_.table.menus.emplace(menuId_, std::move(menu_));
        return true;
    }

    // The text check and the states after it: "checked", "grayed".
    bool parseStates(const std::vector<Token>& tokens, std::size_t from, MenuItem& item) {
        // An empty answer means the text is fine. This refuses, for example, "&Save &As", which
        // has more than one access key.
        if (auto fault = CheckDisplayText(item.text); !fault.empty()) return reader_.fail(fault);
        for (std::size_t k = from; k < tokens.size(); ++k) {
            std::uint32_t flag = 0;
            if (tokens[k].text == "checked") flag = kMenuChecked;
            if (tokens[k].text == "grayed") flag = kMenuGrayed;
            // The word check matters although the text already matched: a quoted "checked" sets
            // flag but is still refused here.
            if (flag == 0 || !isWord(tokens[k]))
                return reader_.fail("unknown state '" + tokens[k].text +
                                    "' (expected checked or grayed)");
            // The bits gathered so far also serve as the record of which states were given.
            if (item.flags & flag)
                return reader_.fail("state '" + tokens[k].text + "' given twice");
            item.flags |= flag;
        }
        return true;
    }

    LineReader& reader_;
    SourceTable& out_;
    // Keeps its value after the menu is closed, so it means something only while isOpen() is true.
    int menuId_ = 0;
    MenuRes menu_;
    // The blocks open now, the menu at the bottom and the innermost popup at the back. Empty means
    // no menu is open.
    std::vector<Open> open_;
};

// --- Dialogs ---------------------------------------------------------------

class DialogParser {
  public:
    DialogParser(LineReader& reader, SourceTable& out) : reader_(reader), out_(out) {}

    static constexpr std::string_view kKeyword = "dialog";
    bool isOpen() const { return open_; }
    int openNumber() const { return id_; }

    bool open(const std::vector<Token>& tokens) { return openDialog(tokens); }

    bool parseInner(const std::vector<Token>& tokens) {
        const std::string& keyword = tokens[0].text;
        if (keyword == "control") return addControl(tokens);
        if (keyword == "end") return close(tokens);
        if (keyword == "caption" || keyword == "size" || keyword == "font" || keyword == "style")
            return setProperty(tokens);
        return reader_.fail("unknown line '" + keyword +
                            "' (expected caption, size, font, style, control or end)");
    }

    bool finish() {
        if (!open_) return true;
        return reader_.failAt(line_, "dialog " + std::to_string(id_) + " has no 'end'");
    }

  private:
    bool openDialog(const std::vector<Token>& tokens) {
        if (!parseBlockNumber(reader_, tokens, id_)) return false;
        if (!registerNumber(reader_, ResKind::Dialog, id_, out_)) return false;
        open_ = true;
        line_ = reader_.lineNo();
        dialog_ = DialogTemplate{};
        // The lists of the previous dialog are cleared, so that a new one may give its own size
        // and reuse control ids.
        given_.clear();
        controlLines_.clear();
        return true;
    }

    bool setProperty(const std::vector<Token>& tokens) {
        const std::string& keyword = tokens[0].text;
        if (std::find(given_.begin(), given_.end(), keyword) != given_.end())
            return reader_.fail("'" + keyword + "' given twice");
        given_.push_back(keyword);
        std::size_t expected = 2;
        bool ok = false;
        if (keyword == "caption") {
            ok = parseText(reader_, tokens, 1, dialog_.caption) && checkText(dialog_.caption);
        } else if (keyword == "size") {
            expected = 3;
            ok = parseField(reader_, tokens, 1, "width", 1, kMaxDialogUnits, dialog_.width) &&
                 parseField(reader_, tokens, 2, "height", 1, kMaxDialogUnits, dialog_.height);
        } else if (keyword == "font") {
            expected = 3;
            ok = parseField(reader_, tokens, 1, "point size", 1, 72, dialog_.fontPoints) &&
                 parseText(reader_, tokens, 2, dialog_.fontFace);
        } else {
            // What remains is "style", as parseInner lets no other keyword through to here.
            ok = parseStyle(reader_, tokens, 1, dialog_.style);
        }
        // The fields before this have been read, so there are at least the expected tokens, and a
        // difference means extra ones. For "size 100 50 7" that is 4 against 3, and tokens[3] is
        // the 7 named in the message.
        if (ok && tokens.size() != expected)
            return reader_.fail("unexpected '" + tokens[expected].text + "' after " + keyword);
        return ok;
    }

    bool addControl(const std::vector<Token>& tokens) {
        DialogControl c;
        if (tokens.size() < 2 || !isWord(tokens[1]))
            return reader_.fail("missing the control class");
        c.className = tokens[1].text;
        if (std::find(kControlClasses.begin(), kControlClasses.end(), c.className) ==
            kControlClasses.end())
            return reader_.fail("unknown control class '" + c.className + "'");
        // The chain stops at the first part that fails, so one bad line records one fault. The
        // order of the calls is the order of the fields on the line.
        if (!parseField(reader_, tokens, 2, "control id", -1, 65535, c.id) ||
            !parseText(reader_, tokens, 3, c.text) || !checkText(c.text) ||
            !parseField(reader_, tokens, 4, "x", 0, kMaxDialogUnits, c.x) ||
            !parseField(reader_, tokens, 5, "y", 0, kMaxDialogUnits, c.y) ||
            !parseField(reader_, tokens, 6, "width", 1, kMaxDialogUnits, c.width) ||
            !parseField(reader_, tokens, 7, "height", 1, kMaxDialogUnits, c.height))
            return false;
        // From here the tokens come in pairs of a name and its flags. A name at the end of the
        // line has no partner, and parseStyle reports the style as missing.
        for (std::size_t k = 8; k < tokens.size(); k += 2) {
            std::uint32_t* target = tokens[k].text == "style"     ? &c.style
                                    : tokens[k].text == "exstyle" ? &c.exStyle
                                                                  : nullptr;
            if (!target || !isWord(tokens[k]))
                return reader_.fail("unexpected '" + tokens[k].text +
                                    "' (expected style or exstyle)");
            if (!parseStyle(reader_, tokens, k + 1, *target)) return false;
        }
        // The id -1 may repeat, so it is left out of the search for duplicates.
        if (c.id != -1) {
            for (std::size_t k = 0; k < dialog_.controls.size(); ++k)
                if (dialog_.controls[k].id == c.id)
                    return reader_.fail("control id " + std::to_string(c.id) +
                                        " already used on line " +
                                        std::to_string(controlLines_[k]));
        }
        dialog_.controls.push_back(std::move(c));
        controlLines_.push_back(reader_.lineNo());
        return true;
    }

    bool close(const std::vector<Token>& tokens) {
        if (tokens.size() != 1) return reader_.fail("'end' takes nothing after it");
        // A width of 0 can only mean that no size line came, because size itself refuses 0.
        if (dialog_.width == 0)
            return reader_.failAt(line_, "dialog " + std::to_string(id_) + " has no size");
        // Done at the end because the size may be given after the controls. A control at x 95 with
        // width 10 reaches 105 and is refused in a dialog 100 wide; one ending exactly at 100
        // fits.
        for (std::size_t k = 0; k < dialog_.controls.size(); ++k) {
            const DialogControl& c = dialog_.controls[k];
            if (c.x + c.width > dialog_.width || c.y + c.height > dialog_.height)
                return reader_.failAt(controlLines_[k], "the control reaches outside the dialog (" +
                                                            std::to_string(dialog_.width) + " x " +
                                                            std::to_string(dialog_.height) + ")");
        }
        out_.table.dialogs.emplace(id_, std::move(dialog_));
        open_ = false;
        return true;
    }

    bool checkText(const std::string& text) {
        if (auto fault = CheckDisplayText(text); !fault.empty()) return reader_.fail(fault);
        return true;
    }

    LineReader& reader_;
    SourceTable& out_;
    // Dialogs do not nest, so a flag is enough here where menus need a stack.
    bool open_ = false;
    int id_ = 0;
    int line_ = 0;
    DialogTemplate dialog_;
    std::vector<std::string> given_;
    // Runs parallel to dialog_.controls: entry k is the line of control k. The two must grow
    // together, or faults would name the wrong line.
    std::vector<int> controlLines_;
};

// Feeds every line of a block file to the parser: outside a block only its
// opening line may come, inside one every line but another opening. Then
// lets the parser check that every block was closed.
template <typename Parser>
bool parseBlocks(std::string_view contents, const std::string& name, SourceTable& out,
                 Diagnostics& faults) {
    // Declared before the parser, which keeps a reference to it, so both see the same current
    // line.
    LineReader reader(contents, name, faults);
    Parser parser(reader, out);
    std::string_view line;
    while (reader.next(line)) {
        std::vector<Token> tokens;
        if (auto fault = Tokenize(line, tokens); !fault.empty()) return reader.fail(fault);
        // Lines that give no tokens are passed over; the reads of tokens[0] from here on depend on
        // this.
        if (tokens.empty()) continue;
        if (!isWord(tokens[0])) return reader.fail("a line must start with a keyword");
        const std::string keyword(Parser::kKeyword);
        bool ok = false;
        if (!parser.isOpen())
            ok = tokens[0].text == keyword ? parser.open(tokens)
                                           : reader.fail("expected '" + keyword + " <number>'");
        else if (tokens[0].text == keyword)
            ok = reader.fail(keyword + " starts inside " + keyword + " " +
                             std::to_string(parser.openNumber()) + " (an 'end' is missing)");
        else
            ok = parser.parseInner(tokens);
        // Leaves before finish(), which would otherwise add a second fault about the block still
        // open.
        if (!ok) return false;
    }
    return parser.finish();
}

}  // namespace

// On a fault, menus closed before it are already in out, so a caller must go by the answer and not
// by what the table holds.
bool ResSource_ParseMenus(std::string_view contents, const std::string& name, SourceTable& out,
                          Diagnostics& faults) {
    return parseBlocks<MenuParser>(contents, name, out, faults);
}

// As with menus, dialogs completed before a fault stay in out.
bool ResSource_ParseDialogs(std::string_view contents, const std::string& name, SourceTable& out,
                            Diagnostics& faults) {
    return parseBlocks<DialogParser>(contents, name, out, faults);
}
