/*
 * Defines the single shared wire through which the installed view is reached.
 */
#include "layout/text/inner_text_link.h"

Wire<InnerTextView> g_innerTextView("InnerTextView");
