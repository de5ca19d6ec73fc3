/*
 * Defines the global Wire for MergeDataFiles, constructed with that name.
 */
#include "files/tools_link.h"

Wire<MergeDataFiles> g_mergeDataFiles("MergeDataFiles");
