/*
 * Gives compile-time names to the numbers that link the dialog code to its templates, controls,
 * icons and strings. Code passes a name and the number selects the item, so a number changed here
 * must change in the template or string table too. Templates, controls, icons and strings are
 * separate number spaces, and a control number needs to be unique just within its own dialog, so
 * equal values across groups are normal. All four kinds share the plain integer type ResourceId,
 * so the compiler accepts one kind where another is meant; the IDD_, IDC_, IDI_ and IDS_ prefixes
 * are the guard.
 */
#pragma once
// The IDs of NetProperties.dlg by name: its templates, the controls, icons
// and strings the dialog's code uses. The numbers live here, beside the
// templates and string tables that hold them; code uses the names.
// resources/strings/{en,ja}.txt must hold every IDS_ name below (a test
// reads this file and checks).

namespace ids {

using ResourceId = unsigned int;

// --- Templates ----------------------------------------------------------------
inline constexpr ResourceId IDD_NET_PROPERTIES = 102;
// 129 is also the string IDS_NETORDER_ORDERED_HEADING. The two do not clash because a template and
// a string are looked up by resource type as well as number.
inline constexpr ResourceId IDD_NET_RULES = 129;
inline constexpr ResourceId IDD_NET_ORDER = 135;
inline constexpr ResourceId IDD_TIMING = 136;
// Template numbers do not follow the order of this list: Net Order, Timing, Crosstalk and Other
// are 135, 136, 114 and 134. A page's template therefore cannot be computed from its position and
// has to be named.
inline constexpr ResourceId IDD_CROSSTALK = 114;
inline constexpr ResourceId IDD_OTHER = 134;
inline constexpr ResourceId IDD_DELAY_FORMULAS = 132;

// --- Controls: the main dialog (102) -------------------------------------------
inline constexpr ResourceId IDC_PAGE_TABS = 181;
inline constexpr ResourceId IDC_UNITS_LABEL = 1071;
inline constexpr ResourceId IDC_UNITS = 182;
inline constexpr ResourceId IDC_STATUS = 183;
// Shares its value with the Windows standard button ID IDABORT, so code that receives a bare 3
// from this dialog must read it as Apply.
inline constexpr ResourceId IDC_APPLY = 3;
// Equal to the Windows standard ID IDCLOSE. This is the button's number, not the dialog's result:
// CZuzororiApp::DoModal documents 2 after Close, the same as after Cancel.
inline constexpr ResourceId IDC_CLOSE = 8;
inline constexpr ResourceId IDC_HELP_BUTTON = 180;

// --- Controls: Net Rules (129) and its sub-pages ------------------------------------
inline constexpr ResourceId IDC_FIND_FIELD = 1033;
inline constexpr ResourceId IDC_FIND_BUTTON = 1078;
inline constexpr ResourceId IDC_RULES_SHEET = 184;
// The four grids are numbered 186 for net order, 188 for timing, 187 for crosstalk and 189 for
// other. Timing and crosstalk are swapped against the order of this list, so stepping from 186 by
// page index would reach the wrong grid.
inline constexpr ResourceId IDC_NETORDER_GRID = 186;
inline constexpr ResourceId IDC_PINS_GROUP = 1010;
inline constexpr ResourceId IDC_SOURCE_PINS = 1011;
inline constexpr ResourceId IDC_LOAD_PINS = 1012;
inline constexpr ResourceId IDC_TERMINATORS = 1013;
inline constexpr ResourceId IDC_FORCE_ORDER = 1014;
inline constexpr ResourceId IDC_FORCE_GROUP = 1015;
inline constexpr ResourceId IDC_MOVE_RIGHT = 1021;
inline constexpr ResourceId IDC_BRANCH = 1022;
inline constexpr ResourceId IDC_MOVE_LEFT = 1023;
inline constexpr ResourceId IDC_MOVE_ALL_LEFT = 1024;
// 1025 is used again by IDC_TIMING_HINT. The number alone does not identify the control; look it
// up in the window of the page that owns it. One switch with both names as case labels would not
// compile.
inline constexpr ResourceId IDC_NETLINE_ORDER = 1025;
inline constexpr ResourceId IDC_MOVE_ALL_RIGHT = 1026;
inline constexpr ResourceId IDC_MOVE_UP = 1027;
inline constexpr ResourceId IDC_MOVE_DOWN = 1029;
inline constexpr ResourceId IDC_TIMING_GRID = 188;
inline constexpr ResourceId IDC_TIMING_HINT = 1025;
inline constexpr ResourceId IDC_CROSSTALK_GRID = 187;
inline constexpr ResourceId IDC_SAME_LAYER_RULES = 1056;
inline constexpr ResourceId IDC_ADJACENT_LAYER_RULES = 1057;
// The same number as IDC_RESOLVE_NOW on the Delay Formulas page, so a handler must belong to one
// page and not be shared by both. The text strings with similar names are IDS_CROSSTALK_NOTE and
// IDS_CROSSTALK_NOTE_TVR.
inline constexpr ResourceId IDC_CROSSTALK_NOTE = 1064;
inline constexpr ResourceId IDC_OTHER_GRID = 189;
// The Crosstalk page's rule group, labels and buttons.
inline constexpr ResourceId IDC_RULES_GROUP = 1050;
inline constexpr ResourceId IDC_SAME_LAYER_LABEL = 1051;
inline constexpr ResourceId IDC_ADJACENT_LAYER_LABEL = 1052;
// The two button rows are numbered in mirrored order: delete, undo, new is 1058, 1059, 1060 here,
// but new, undo, delete is 1061, 1062, 1063 for the adjacent layer. The distance between partners
// is 5, 3 and 1, so no fixed offset turns one row's ID into the other's, unlike the labels, which
// differ by 1.
inline constexpr ResourceId IDC_SAME_LAYER_DELETE = 1058;
inline constexpr ResourceId IDC_SAME_LAYER_UNDO = 1059;
inline constexpr ResourceId IDC_SAME_LAYER_NEW = 1060;
inline constexpr ResourceId IDC_ADJACENT_LAYER_NEW = 1061;
inline constexpr ResourceId IDC_ADJACENT_LAYER_UNDO = 1062;
inline constexpr ResourceId IDC_ADJACENT_LAYER_DELETE = 1063;
// The Other page's notes beside and below its grid.
inline constexpr ResourceId IDC_SUPPLY_VOLTAGE_NOTE = 1040;
inline constexpr ResourceId IDC_STUB_UNITS_NOTE = 1041;

// --- Controls: Delay Formulas (132) ------------------------------------------------
inline constexpr ResourceId IDC_FORMULAS_GRID = 1018;
// This page has its own find controls, apart from IDC_FIND_FIELD and IDC_FIND_BUTTON of Net Rules.
// The field is the higher number here, 1038 against 1037 for the button; on Net Rules it is the
// lower.
inline constexpr ResourceId IDC_FORMULAS_FIND_FIELD = 1038;
inline constexpr ResourceId IDC_FORMULAS_FIND_BUTTON = 1037;
inline constexpr ResourceId IDC_RESOLVE_WHEN_ENTERED = 1065;
inline constexpr ResourceId IDC_RESOLVE_NOW = 1064;
inline constexpr ResourceId IDC_SHORTHAND_SYNTAX = 1067;
inline constexpr ResourceId IDC_VARIABLES_GRID = 195;
inline constexpr ResourceId IDC_TIME_TOLERANCE = 1048;
inline constexpr ResourceId IDC_DISTANCE_TOLERANCE = 1049;
// The help topic of the delay-formula language ("Common Shorthand Syntax").
inline constexpr unsigned long kShorthandSyntaxTopic = 131204;

// --- Icons (resources/icons) ---------------------------------------------------------
inline constexpr ResourceId IDI_LAYOUT_EDITOR = 128;
inline constexpr ResourceId IDI_ROUTE_EDITOR_ORMA = 177;
inline constexpr ResourceId IDI_RELAYOUT = 178;
inline constexpr ResourceId IDI_ROUTE_EDITOR_NAVA = 2164;
inline constexpr ResourceId IDI_FIND = 165;
inline constexpr ResourceId IDI_HELP = 166;

// --- Strings: column headings ------------------------------------------------------
inline constexpr ResourceId IDS_RULE_GAP_HEADING = 123; // and 124, the parallel length
inline constexpr ResourceId IDS_NETORDER_CLASS_HEADING = 126;
inline constexpr ResourceId IDS_NETORDER_NAME_HEADING = 127;
inline constexpr ResourceId IDS_NETORDER_TOPOLOGY_HEADING = 128;
inline constexpr ResourceId IDS_NETORDER_ORDERED_HEADING = 129;
inline constexpr ResourceId IDS_PIN_TYPE_HEADING = 153;
inline constexpr ResourceId IDS_ORDERED_PINS_HEADING = 154;
inline constexpr ResourceId IDS_SOURCE_PINS_HEADING = 155;
inline constexpr ResourceId IDS_LOAD_PINS_HEADING = 156;
inline constexpr ResourceId IDS_TERMINATORS_HEADING = 157;
inline constexpr ResourceId IDS_TIMING_CLASS_HEADING = 130;
inline constexpr ResourceId IDS_TIMING_NAME_HEADING = 131;
inline constexpr ResourceId IDS_TIMING_MAX_LENGTH_HEADING = 132;
inline constexpr ResourceId IDS_TIMING_MATCH_SET_HEADING = 133;
inline constexpr ResourceId IDS_TIMING_MATCH_TOLERANCE_HEADING = 134;
inline constexpr ResourceId IDS_TIMING_DIFF_PAIR_HEADING = 135;
inline constexpr ResourceId IDS_CROSSTALK_CLASS_HEADING = 136;
inline constexpr ResourceId IDS_CROSSTALK_NAME_HEADING = 137;
inline constexpr ResourceId IDS_CROSSTALK_MAX_HEADING = 138;
inline constexpr ResourceId IDS_CROSSTALK_FACTOR_HEADING = 139;
inline constexpr ResourceId IDS_OTHER_CLASS_HEADING = 140;
inline constexpr ResourceId IDS_OTHER_NAME_HEADING = 141;
inline constexpr ResourceId IDS_OTHER_MAX_STUB_HEADING = 142;
inline constexpr ResourceId IDS_OTHER_MAX_VIAS_HEADING = 143;
inline constexpr ResourceId IDS_OTHER_PIN_COUNT_HEADING = 144;
inline constexpr ResourceId IDS_OTHER_SUPPLY_VOLTAGE_HEADING = 145;
inline constexpr ResourceId IDS_OTHER_JUMPERS_HEADING = 146;

// --- Strings: texts and messages ------------------------------------------------------
inline constexpr ResourceId IDS_CROSSTALK_NOTE_TVR = 151;
// String numbers share one table across every page, so a new one must differ from all IDS_ values
// below and above, not just from its neighbours.
inline constexpr ResourceId IDS_CROSSTALK_NOTE = 152;
inline constexpr ResourceId IDS_INVALID_CROSSTALK = 147;
inline constexpr ResourceId IDS_INVALID_PARALLELISM = 148;
inline constexpr ResourceId IDS_GAP_ALREADY_DEFINED = 149;
// Easily confused with IDS_INVALID_PARALLEL_LENGTH, which is a separate string, 10192. Swapping
// the names compiles and shows the other message.
inline constexpr ResourceId IDS_PARALLEL_LENGTH_INVALID = 150;
inline constexpr ResourceId IDS_INVALID_STUB_LENGTH = 10031;
inline constexpr ResourceId IDS_INVALID_VIAS = 10034;
inline constexpr ResourceId IDS_INVALID_SUPPLY_VOLTAGE = 10035;
inline constexpr ResourceId IDS_INVALID_JUMPER_CHOICE = 10190;
inline constexpr ResourceId IDS_INVALID_GAP = 10191;
inline constexpr ResourceId IDS_INVALID_PARALLEL_LENGTH = 10192;
inline constexpr ResourceId IDS_NO_FORMULA_DATA = 10001;
inline constexpr ResourceId IDS_NO_NETS_OF_TOPOLOGY = 10004;
inline constexpr ResourceId IDS_BRANCH_INCOMPLETE = 10005;
inline constexpr ResourceId IDS_BRANCH_UNFINISHED = 10011;
inline constexpr ResourceId IDS_BRANCH_FROM_ABOVE = 10006;
inline constexpr ResourceId IDS_TOO_MANY_PINS_TO_ORDER = 10007;
inline constexpr ResourceId IDS_PLANE_NET_NOT_ORDERED = 10008;
inline constexpr ResourceId IDS_INVALID_ORDER_TYPE = 10009;
inline constexpr ResourceId IDS_PAIR_NEEDS_CUSTOM = 10010;
inline constexpr ResourceId IDS_PICK_BRANCH_FROM = 10076;
inline constexpr ResourceId IDS_VIRTUAL_PINS_DELETED = 10082;
inline constexpr ResourceId IDS_LOADER_FAILED = 10012;
inline constexpr ResourceId IDS_DATABASE_INVALID = 10013;
inline constexpr ResourceId IDS_NO_NETS = 10015;
inline constexpr ResourceId IDS_TOPOLOGY_MST = 10036;
inline constexpr ResourceId IDS_TOPOLOGY_CHAINED = 10037;
inline constexpr ResourceId IDS_TOPOLOGY_CUSTOM = 10038;
inline constexpr ResourceId IDS_READ_ONLY = 10053;
// The Timing page's refusals.
inline constexpr ResourceId IDS_LENGTH_TOO_LARGE = 10033;
inline constexpr ResourceId IDS_INVALID_DELAY = 10039;
inline constexpr ResourceId IDS_DELAY_WITH_LENGTH_TOLERANCE = 10040;
inline constexpr ResourceId IDS_INVALID_MATCH_SET = 10041;
inline constexpr ResourceId IDS_TOLERANCE_WITHOUT_GROUP = 10042;
inline constexpr ResourceId IDS_INVALID_TOLERANCE = 10043;
inline constexpr ResourceId IDS_INVALID_PAIR = 10044;
inline constexpr ResourceId IDS_PAIR_OF_TWO_NETS = 10045;
inline constexpr ResourceId IDS_PAIR_NOT_ASSIGNED = 10046;
inline constexpr ResourceId IDS_PAIR_CLASSES_DIFFER = 10047;
inline constexpr ResourceId IDS_PAIR_NUMBER_TAKEN = 10048;
inline constexpr ResourceId IDS_PERCENT_FOR_MATCHED_NETS = 10049;
// This name and the next mirror each other, and exchanging them compiles without complaint. The
// first word is the value entered, the last the kind of group it was entered for.
inline constexpr ResourceId IDS_DELAY_FOR_LENGTH_GROUP = 10050;
inline constexpr ResourceId IDS_LENGTH_FOR_DELAY_GROUP = 10051;
inline constexpr ResourceId IDS_PAIR_VIRTUAL_PINS = 10083;
inline constexpr ResourceId IDS_PAIRS_BECOME_CUSTOM = 10054;
inline constexpr ResourceId IDS_ONE_NET_GROUPS = 10055;
inline constexpr ResourceId IDS_NEW_CLASS_FAILED = 10056;
inline constexpr ResourceId IDS_CLASS_DB_NOT_SAVED = 10057;
inline constexpr ResourceId IDS_RELOAD_FAILED = 10062;
inline constexpr ResourceId IDS_FORMULAS_NOT_RELOADED = 10063;
inline constexpr ResourceId IDS_PAIR_KEEPS_CLASS = 10064;
inline constexpr ResourceId IDS_ADDING_CLASS = 10065;
inline constexpr ResourceId IDS_CLASS_DB_NEWER_IN_PCB = 10066;
inline constexpr ResourceId IDS_CLASS_DB_NEWER_IN_SCHEMATIC = 10067;
inline constexpr ResourceId IDS_NET_NAME_EXISTS = 10068;
inline constexpr ResourceId IDS_NET = 10069;
inline constexpr ResourceId IDS_NETS = 10070;
inline constexpr ResourceId IDS_SELECTION_COUNT = 10071;
inline constexpr ResourceId IDS_SELECTING_CLASS = 10072;
// The numbering falls back to 10000 here, and 10001 stands much further up as IDS_NO_FORMULA_DATA.
// The list is grouped by use, not sorted, so search the whole of it before taking a number.
inline constexpr ResourceId IDS_INVALID_VALUE = 10000;
inline constexpr ResourceId IDS_LOADING_FORMULAS = 10002;
inline constexpr ResourceId IDS_INVALID_FORMULA = 10003;
inline constexpr ResourceId IDS_INVALID_TIME_TOLERANCE = 10058;
inline constexpr ResourceId IDS_TIME_TOLERANCE_NOT_SET = 10059;
inline constexpr ResourceId IDS_INVALID_DISTANCE_TOLERANCE = 10060;
inline constexpr ResourceId IDS_DISTANCE_TOLERANCE_NOT_SET = 10061;
inline constexpr ResourceId IDS_SAVING = 10077;
inline constexpr ResourceId IDS_SAVED = 10078;
inline constexpr ResourceId IDS_DATABASE_NOT_SAVED = 10090;
inline constexpr ResourceId IDS_PROJECT_NOT_UPDATED = 10220;
// Two editors, files changed behind the dialog's back, the working copy.
inline constexpr ResourceId IDS_DESIGN_LOCKED = 10100;
inline constexpr ResourceId IDS_STALE_LOCK_TAKEN_OVER = 10101;
inline constexpr ResourceId IDS_CHANGED_ON_DISK = 10102;
inline constexpr ResourceId IDS_DATABASE_FILE_READ_ONLY = 10103;
inline constexpr ResourceId IDS_WORKING_COPY_NOT_WRITTEN = 10104;
inline constexpr ResourceId IDS_WORKING_COPY_STALE = 10105;
inline constexpr ResourceId IDS_WORKING_COPY_NOT_RESTORED = 10106;

// Continues the run begun by IDS_PROJECT_NOT_UPDATED, 10220, and not that of the group just above,
// which ends at 10106.
inline constexpr ResourceId IDS_CELLS_PASTED = 10221;
inline constexpr ResourceId IDS_PASTE_STOPPED = 10222;
inline constexpr ResourceId IDS_NO_NET_MATCHES = 10223;
inline constexpr ResourceId IDS_READ_ONLY_STATUS = 10224;
inline constexpr ResourceId IDS_YES = 10225;
inline constexpr ResourceId IDS_NO = 10226;

} // namespace ids
