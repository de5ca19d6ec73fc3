// What the clipboard's files share. Private to files/clipboard.
#pragma once

// The clipboard holds this program's own copy (its scrap is pasted then).
bool Clip_HoldsOwnCopy();
