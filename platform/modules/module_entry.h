// The entry point every module exports (see platform/modules.h).
#pragma once

#define JW_MODULE_ENTRY extern "C" __attribute__((visibility("default"))) const void* jw_module_table
