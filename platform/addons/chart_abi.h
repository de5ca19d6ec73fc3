// The binary interface between the program and its chart add-on
// (libjwchart.so in the program's add-on folder), which makes and redraws
// the chart objects fed by tables. The add-on reaches an object's storage
// and its dialog only through the program's services given at link time;
// texts cross it as UTF-8.
#pragma once

#include <cstdint>

extern "C" {

inline constexpr int kChartAbiGridMax = 50;

// The cell texts of a table range: per cell, at row * 50 + column, the
// index of its text in the text block, which holds the texts one after
// another, each ending in a zero.
struct ChartGridAbi {
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t cells[kChartAbiGridMax * kChartAbiGridMax];
    const std::uint8_t* textBase;
    std::int32_t textBytes;
    std::int32_t textCount;
};

// One request of the chart dialog.
struct ChartRecordAbi {
    std::int32_t mode;         // 0 a new chart, 1 the chart in the file edited
    char tempPath[260];        // the compound file the chart passes through
    std::int32_t sourceKnown;  // edit: its table is still in the text
    ChartGridAbi grid;         // new: the cells (columns 0 when none)
    std::int32_t status;       // set by the add-on: non-zero when it told the user itself
};

// An object's storage as the add-on reaches it: a handle of the program's.
struct ChartStorageApi {
    void* (*open)(const char* path);  // a compound file read whole; null when it cannot be
    void* (*create)();                // an empty storage
    std::int32_t (*save)(void* storage, const char* path);  // written as a compound file, 1/0
    void (*close)(void* storage);                           // only for handles of open and create
    // The stream's length, -1 when there is none; copies at most size bytes.
    std::int32_t (*read)(void* storage, const char* stream, std::uint8_t* buffer,
                         std::int32_t size);
    std::int32_t (*write)(void* storage, const char* stream, const std::uint8_t* data,
                          std::int32_t size);
    void (*setClass)(void* storage, const std::uint8_t* classId);  // 16 bytes
};

// What the program's chart dialog tells the add-on's procedure.
enum ChartDialogEvent : std::int32_t {
    kChartDlgInit = 1,
    kChartDlgCommand = 2,  // a: the control's id, b: its notification
};
using ChartDialogProc = void (*)(void* dialog, std::int32_t event, std::int32_t a, std::int32_t b,
                                 void* context);

// The controls of the chart dialog's template.
enum ChartDialogItem : std::int32_t {
    kChartItemKinds = 1001,   // the list of chart kinds
    kChartItemTitle = 1002,   // the title
    kChartItemByRows = 1003,  // series in rows (radio)
    kChartItemByColumns = 1004,
    kChartItemLegend = 1005,  // show the legend (check box)
    kChartItemOk = 1,
    kChartItemCancel = 2,
};

// The program's texts the add-on shows, by number: the kinds' names.
inline constexpr std::int32_t kChartTextFirstKind = 9704;
inline constexpr std::int32_t kChartKinds = 6;

// The program's dialog as the add-on drives it (the program's template, in
// the interface language).
struct ChartHostUi {
    // Runs the dialog modally over the owner: what the procedure passed to
    // end, or -1 when it could not be shown.
    std::int32_t (*run)(void* owner, ChartDialogProc proc, void* context);
    void (*end)(void* dialog, std::int32_t code);
    void (*setText)(void* dialog, std::int32_t id, const char* text);
    std::int32_t (*getText)(void* dialog, std::int32_t id, char* text, std::int32_t size);
    void (*listAdd)(void* dialog, std::int32_t id, const char* text);
    std::int32_t (*listSelection)(void* dialog, std::int32_t id);  // -1 none
    void (*listSelect)(void* dialog, std::int32_t id, std::int32_t index);
    std::int32_t (*checked)(void* dialog, std::int32_t id);
    void (*check)(void* dialog, std::int32_t id, std::int32_t on);
    const char* (*text)(std::int32_t number);  // valid until the next call
};

struct ChartHost {
    std::int32_t version;  // kChartHostVersion
    const ChartStorageApi* storage;
    const ChartHostUi* ui;
};
inline constexpr std::int32_t kChartHostVersion = 1;

// "LinkChart": the program's services, before any other call. 1/0.
using ChartLinkFn = std::int32_t (*)(const ChartHost* host);
// "DlChart": the dialog. Non-zero when a chart was made or changed and
// written at the record's path.
using ChartDialogFn = std::int32_t (*)(void* owner, ChartRecordAbi* record);
// "UpdateChart": the chart in the storage redrawn from the grid. Non-zero
// when it changed.
using ChartUpdateFn = std::int32_t (*)(void* storage, const ChartGridAbi* grid);
}
