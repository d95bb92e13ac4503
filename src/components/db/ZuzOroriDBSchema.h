/*
 * Holds the identity numbers and SQL texts with which a net-properties database is created, filled
 * and read back as an SQLite file. The create script fixes the column order, the insert statements
 * rely on that order, and the select statements spell it out again. A changed column therefore has
 * to be carried through all three, and through the code that binds and reads by position. Pins,
 * pairs and group members point to nets by number without declared foreign keys, so SQLite does
 * not check these references itself.
 */
#pragma once
// The SQLite schema of "ZuzOroriDB.npr" (documented in docs/database.md).

namespace zdbschema {

// PRAGMA application_id: "ZNPR". Files with another id are not ours.
inline constexpr int kApplicationId = 0x5A4E5052;
// PRAGMA user_version: the schema version this code writes. Version 1 (no
// checksum; formula cells keyed by net name and grid column, no pin entries)
// is still read.
inline constexpr int kSchemaVersion = 2;
inline constexpr int kOldestSchemaVersion = 1;

// Several statements in one text: sqlite3_exec runs them all, while a single prepare would compile
// just the first. Without IF NOT EXISTS the script fails where one of the tables already exists.
inline constexpr const char* kCreateTables = R"sql(
CREATE TABLE settings(
  base_unit INTEGER NOT NULL,
  tolerance_time REAL NOT NULL,
  tolerance_time_unit INTEGER NOT NULL,
  tolerance_distance INTEGER NOT NULL);
CREATE TABLE nets(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  class TEXT NOT NULL,
  order_type INTEGER NOT NULL,
  ordered INTEGER NOT NULL,
  max_length INTEGER NOT NULL,
  max_length_unit INTEGER NOT NULL,
  max_delay REAL NOT NULL,
  max_delay_unit INTEGER NOT NULL,
  percent_manhattan REAL NOT NULL,
  max_crosstalk REAL NOT NULL,
  crosstalk_notation INTEGER NOT NULL,
  parallel_factor REAL NOT NULL,
  max_stub INTEGER NOT NULL,
  max_stub_unit INTEGER NOT NULL,
  max_vias INTEGER NOT NULL,
  supply_voltage REAL NOT NULL,
  supply_notation INTEGER NOT NULL,
  jumpers INTEGER NOT NULL);
CREATE TABLE pins(
  net_id INTEGER NOT NULL,
  ref TEXT NOT NULL,
  pin TEXT NOT NULL,
  type TEXT NOT NULL,
  pin_order INTEGER NOT NULL,
  from_order INTEGER NOT NULL,
  formula TEXT NOT NULL);
CREATE TABLE diff_pairs(
  number INTEGER PRIMARY KEY,
  net1 INTEGER NOT NULL,
  net2 INTEGER NOT NULL);
CREATE TABLE matched_groups(
  number INTEGER PRIMARY KEY,
  length_tolerance REAL NOT NULL,
  length_unit INTEGER NOT NULL,
  delay_tolerance REAL NOT NULL,
  delay_unit INTEGER NOT NULL);
CREATE TABLE matched_members(
  number INTEGER NOT NULL,
  net_id INTEGER NOT NULL);
CREATE TABLE parallel_rules(
  layer INTEGER NOT NULL,
  gap INTEGER NOT NULL,
  length INTEGER NOT NULL,
  unit INTEGER NOT NULL);
CREATE TABLE variables(
  name TEXT NOT NULL,
  value TEXT NOT NULL);
CREATE TABLE formula_cells(
  net TEXT NOT NULL,
  col INTEGER NOT NULL,
  text TEXT NOT NULL);
CREATE TABLE fdb_net_order(
  number INTEGER PRIMARY KEY,
  name TEXT NOT NULL);
CREATE TABLE fdb_pin_entries(
  net TEXT NOT NULL,
  position INTEGER NOT NULL,
  entry TEXT NOT NULL);
CREATE TABLE content_checksum(
  algorithm TEXT NOT NULL,
  value TEXT NOT NULL);
)sql";

// There is no column list, so values go in by declared position: parameter 1 is id and parameter
// 19 is jumpers.
inline constexpr const char* kInsertNet =
    "INSERT INTO nets VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// The order in which pins are inserted matters, since kSelectPins reads them back by rowid.
inline constexpr const char* kInsertPin = "INSERT INTO pins VALUES(?,?,?,?,?,?,?)";
// Result columns count from 0 where insert parameters count from 1, so id is column 0 and jumpers
// column 18.
inline constexpr const char* kSelectNets =
    "SELECT id,name,class,order_type,ordered,max_length,max_length_unit,max_delay,"
    "max_delay_unit,percent_manhattan,max_crosstalk,crosstalk_notation,parallel_factor,"
    "max_stub,max_stub_unit,max_vias,supply_voltage,supply_notation,jumpers FROM nets "
    "ORDER BY id";
// The rows are not grouped by net; net_id has to be used to attach each pin to its net.
inline constexpr const char* kSelectPins =
    "SELECT net_id,ref,pin,type,pin_order,from_order,formula FROM pins ORDER BY rowid";

} // namespace zdbschema
