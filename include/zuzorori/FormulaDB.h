#pragma once
// The public interface of libzuzorori_fdb.so, the suite's delay-formula engine.
//
// A host creates one engine with fdbCreate, hands the handle to the Net
// Properties dialog (CZuzororiApp::DoModal / Create) and destroys it with
// fdbDestroy when it no longer needs it; the engine's lifetime is the host's.
// Nets are numbered 1..count by the last fdbNetOrder; each net's pin columns
// are given by fdbPinOrder. Cells are addressed by pin column (1-based) and net
// number; net 0 holds the variables "A".."Z" in columns 1..26. Every text the
// engine writes into a caller's buffer fits FDB_TEXT_SIZE characters including
// the terminating zero; an output that would not fit is refused, never cut.
// Everything runs on the caller's thread; no call may overlap another on the
// same engine. The language is described in docs/formulas.md.
#include <stddef.h>

#if defined(ZUZORORI_FDB_BUILDING)
#define ZUZORORI_FDB_API __attribute__((visibility("default")))
#else
#define ZUZORORI_FDB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The opaque engine object behind a FormulaDB handle.
typedef struct CFormulaEngine CFormulaEngine;
// The handle hosts pass around; null turns the delay-formula features off.
typedef CFormulaEngine* FormulaDB;

// Size of every text buffer the engine fills (formula texts, net names).
#define FDB_TEXT_SIZE 256

// Output modes of fdbGetFormula.
#define FDB_OUTPUT_CANONICAL 25 // the formula in its canonical form
#define FDB_OUTPUT_WINDOW 26    // the resolved arrival window ("0.9ns..1.1ns")

// Scale of fdbPutDefaultTolerance for a time given in nanoseconds; a positive
// scale is a length in units of that many tenths of a micrometre.
#define FDB_SCALE_NANOSECONDS (-1000)

// ---- Lifetime (beyond the dialog's contract)
ZUZORORI_FDB_API FormulaDB fdbCreate(void);
ZUZORORI_FDB_API void fdbDestroy(FormulaDB engine);
// Forgets every net, pin order, cell and tolerance; variables too.
ZUZORORI_FDB_API void fdbClear(FormulaDB engine);

// ---- The contract the dialog relies on
// Resolves every formula of the design. Nonzero when there is no problem;
// otherwise fdbErrMessage names the first problem found.
ZUZORORI_FDB_API int fdbSolve(FormulaDB engine);
// Text of the last problem; "OK" when there is none. Valid until the next call.
ZUZORORI_FDB_API const char* fdbErrMessage(FormulaDB engine);
// Chooses how fdbGetFormula prints (FDB_OUTPUT_*). Nonzero when known.
ZUZORORI_FDB_API int fdbSetOutputMode(FormulaDB engine, int mode);
// Nonzero when the cell exists; buffer (FDB_TEXT_SIZE) receives its text in the
// current output mode, empty when the cell holds no formula.
ZUZORORI_FDB_API int fdbGetFormula(FormulaDB engine, long column, long net, char* buffer);
// Nonzero when the engine accepts the text for the cell; an empty text clears
// it. On refusal fdbErrMessage says why (with the position of a syntax error).
ZUZORORI_FDB_API int fdbPutFormula(FormulaDB engine, long column, long net, const char* text);
// Walks the numbered nets in number order: first = 1 restarts at net 1.
// Nonzero while a net is delivered; name (FDB_TEXT_SIZE) receives its name.
ZUZORORI_FDB_API int fdbGetNextNet(FormulaDB engine, int first, char* name);
// Nonzero when the cell exists: a column of the net's last pin order, or
// columns 1..26 of net 0.
ZUZORORI_FDB_API int fdbGetCell(FormulaDB engine, long column, long net);
// Numbers the nets 1..count in the order of names (count entries followed by a
// null entry). Cells stay with their net names. Nonzero on success.
ZUZORORI_FDB_API int fdbNetOrder(FormulaDB engine, long count, const char* const* names);
// Gives net number `net` its pin columns: "T:\REF\-\PIN\" is a pin,
// "|B| T:\REF\-\PIN\" a branch column starting from that earlier pin. Formulas
// of pins still present are kept; the rest are dropped. Nonzero on success.
ZUZORORI_FDB_API int fdbPinOrder(FormulaDB engine, long net, long count,
                                 const char* const* entries);
// The default tolerance of formulas without an explicit one: scale
// FDB_SCALE_NANOSECONDS for a time, a positive scale for a length. Nonzero when
// accepted.
ZUZORORI_FDB_API int fdbPutDefaultTolerance(FormulaDB engine, double value, int scale);

// ---- Beyond the contract: what the product's own code needs
// A net was renamed: its cells and pin order follow the new name. Nonzero on
// success (zero when newName is already known to the engine).
ZUZORORI_FDB_API int fdbRenameNet(FormulaDB engine, const char* oldName, const char* newName);

// ---- Persistence: the whole state by net name, for saving and loading
// The engine keeps every net that has a pin order or a cell, listed or not.
// Walks those nets in name order (index 0, 1, ...); nonzero while delivered.
// Indexes of pin entries are 0-based too; cell columns are 1-based.
ZUZORORI_FDB_API int fdbGetKnownNet(FormulaDB engine, long index, char* name);
// Number of nets in the last fdbNetOrder; the number of a net, 0 when unlisted.
ZUZORORI_FDB_API long fdbGetOrderCount(FormulaDB engine);
ZUZORORI_FDB_API long fdbGetNetNumber(FormulaDB engine, const char* name);
// A number that changes with every call that may change a formula, a pin
// order, a net's name or number, a variable or a tolerance (solving and the
// output mode leave it), never the same for two engines of the process: what
// a caller read from the engine still holds while it is unchanged. 0 without
// an engine.
ZUZORORI_FDB_API unsigned long long fdbGetChangeStamp(FormulaDB engine);
// Net number `net`'s own change stamp: it moves whenever the net's stored
// formulas, its pin order, its name or its number change, and is never the
// same for two nets or engines of the process, so that a caller who kept it
// knows that the net is still the one numbered `net` and what it read of the
// net's stored and canonical texts still holds. (Windows follow solving and
// may change without it.) 0 when no net has the number.
ZUZORORI_FDB_API unsigned long long fdbGetNetChangeStamp(FormulaDB engine, long net);
// The pin entries of a net's last pin order, by name.
ZUZORORI_FDB_API long fdbGetPinEntryCount(FormulaDB engine, const char* name);
ZUZORORI_FDB_API int fdbGetPinEntry(FormulaDB engine, const char* name, long index, char* buffer);
// Sets a net's pin entries by name without numbering it (as fdbPinOrder would).
ZUZORORI_FDB_API int fdbSetPinEntries(FormulaDB engine, const char* name, long count,
                                      const char* const* entries);
// A cell's stored text by net name ("" for net 0) and column, exactly as
// stored; nonzero when the cell exists.
ZUZORORI_FDB_API int fdbGetStoredText(FormulaDB engine, const char* name, long column,
                                      char* buffer);
// Columns that fdbGetStoredText may deliver for a net: its pin entry count
// once it has a pin order, else its highest column holding a text (older
// files keep cells by column); 26 for "" (the variables row).
ZUZORORI_FDB_API long fdbGetStoredColumnCount(FormulaDB engine, const char* name);
// Stores a text as it is, even one that no longer parses (fdbSolve reports it).
ZUZORORI_FDB_API int fdbPutStoredText(FormulaDB engine, const char* name, long column,
                                      const char* text);

// ---- Problems of the last fdbSolve, in the order fdbErrMessage would name them
// (variables first, then nets by number, columns in order).
ZUZORORI_FDB_API long fdbGetProblemCount(FormulaDB engine);
// Text of problem `index` (0-based); "" beyond the last. Valid until the next call
// that changes the engine.
ZUZORORI_FDB_API const char* fdbGetProblem(FormulaDB engine, long index);

#ifdef __cplusplus
} // extern "C"
#endif
