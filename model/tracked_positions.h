// Positions that other code keeps across edits: a tracked position (a
// paragraph and an index in the caller's variables) follows insertions and
// deletions in its paragraph and the splits and joins of paragraphs. When
// its paragraph leaves the text it goes where the paragraph stood (the
// start of the paragraph after it, or the end of the one before when it
// was the last); when its whole text is freed its paragraph becomes null,
// so that a kept position never points into a freed paragraph. The table
// has 32 slots; slot 0 is the caret's and is never handed out.
#pragma once

#include <cstdint>
#include <vector>

struct Paragraph;

// Tracks the position held in *para and *index: the slot (1-31), or 0
// when every slot is taken (the position is then not tracked).
[[nodiscard]] int Text_TrackPos(Paragraph** para, std::int32_t* index);
void Text_UntrackPos(int slot);
// Positions being tracked, for leak checks.
int Text_TrackedCount();
// Every tracked position (the caret is not among them), for an edit that
// puts them back by rules of its own.
struct TrackedRef {
    Paragraph** para;
    std::int32_t* index;
};
std::vector<TrackedRef> Track_All();

// Positions of the current document that named paragraph `from` (caret,
// block, view, dirty marks, pages) move to `to`, their index moved by
// `offset`: what a reader calls before it frees a paragraph whose contents
// another one took.
void Text_RepointParagraph(Paragraph* from, Paragraph* to, std::int32_t offset);

// A position tracked for the life of the object. One that could not be
// tracked (every slot taken) is lost from the start: its paragraph is
// null, as that of a position whose paragraph was freed.
class TrackedPos {
  public:
    TrackedPos(Paragraph* para, std::int32_t index);
    ~TrackedPos();
    TrackedPos(const TrackedPos&) = delete;
    TrackedPos& operator=(const TrackedPos&) = delete;

    Paragraph* para() const { return para_; }
    std::int32_t index() const { return index_; }
    bool lost() const { return para_ == nullptr; }

  private:
    Paragraph* para_;
    std::int32_t index_;
    int slot_;
};

// What the editing primitives tell the tracked positions. Units [index,
// index + n) of a paragraph were inserted (positions at or after index
// move on by n) or removed (positions inside go to index, later ones back
// by n); positions of `from` at or after fromIndex moved to `to`, keeping
// their distance from toIndex (a split, a join), clamped into `to`; a
// paragraph is being freed.
void Track_Inserted(const Paragraph* para, std::int32_t index, std::int32_t n);
void Track_Removed(const Paragraph* para, std::int32_t index, std::int32_t n);
void Track_Moved(const Paragraph* from, std::int32_t fromIndex, Paragraph* to,
                 std::int32_t toIndex);
// Every position of `from`, a paragraph leaving the text, goes to (to, at).
void Track_Gathered(const Paragraph* from, Paragraph* to, std::int32_t at);
// `para` is being taken out of the text whose head is `head` (null: a ring
// without a head): its positions go to where it stood.
void Track_Unlinked(const Paragraph* para, const Paragraph* head);
void Track_Freed(const Paragraph* para);
