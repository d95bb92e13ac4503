#pragma once
// CStringEx: the suite's measure string. Reads and writes lengths, times and
// voltages with their units, plain numbers, and compares texts numerically.
//
// A read (IsLinearMeasure, IsTimeMeasure, IsVoltMeasure,
// InterpretAsVoltMeasure) looks at the whole text, leading and trailing spaces
// aside: a number, optionally a space, a unit. Anything else is refused and
// nothing of it is taken. The read leaves its unit status in the object
// (GetUnitStatus); status 6 means a number typed without a unit, so that the
// caller can append its default unit and read again. The values of the last
// successful read stay in the object for GetBaseUnits, GetSeconds and GetVolts.
//
// A write (SetLinearMeasure, SetTimeMeasure, SetVoltMeasure) replaces the text
// with "<number> <unit>", the number being the shortest decimal that reads back
// as the value given. docs/units.md lists what users may type and will see.
#include <cstdint>
#include <locale>
#include <string>

class CStringEx : public std::string {
public:
    CStringEx() = default;
    CStringEx(const char* s) : std::string(s ? s : "") {}
    CStringEx(std::string s) : std::string(std::move(s)) {}
    using std::string::operator=;

    // Unit status of the last read.
    enum : int {
        kUnitOk = 0,
        kUnitEmpty = 1,         // nothing but spaces
        kUnitNotNumber = 2,     // no number, or characters that cannot follow one
        kUnitOutOfRange = 3,    // a number no double holds (1e999), or one that vanishes
        kUnitUnknown = 4,       // a unit that is no unit ("10 thx", "10 in mm")
        kUnitOtherKind = 5,     // a unit of another measure ("3 ns" read as a length)
        kUnitMissing = 6,       // a number without a unit
        kUnitOutsideDomain = 7, // a value the caller's domain does not admit
        kUnitBadArgument = 8,   // an unknown domain code
    };

    // Domains: which values a read admits.
    enum : int {
        kDomainAny = 0,         // every finite value
        kDomainPositive = 1,    // more than zero
        kDomainNonNegative = 2, // zero or more
        kDomainLimit = 4,       // zero or more: a limit, whose "no limit" callers store negative
        kDomainSigned = 5,      // every finite value: offsets and gaps that may be negative
    };

    // Notation codes of times and voltages, as the database stores them with
    // a value. A code that names a unit the measure has writes in that unit;
    // every other code (automatic, none, or one the measure lacks) writes in
    // the unit that gives the value 1 to 999 of it.
    enum : int {
        kNotationPlain = 3, // s, V
        kNotationKilo = 5,  // kV
        kNotationAuto = 6,  // the unit that fits the value
        kNotationMilli = 7, // ms, mV
        kNotationMicro = 8, // us
        kNotationNano = 9,  // ns
        kNotationPico = 10, // ps
        kNotationNone = 13, // no value
    };

    // Design unit of a length typed without a unit (as UnitSuffixes' "?").
    static constexpr int kNoDesignUnit = 4;

    // Lengths in in, mm, um, th or mil (th). On success `value` is the number
    // in `designUnit` (0 in, 1 mm, 2 um, 3 th). For a number without a unit
    // (status 6) `value` is that number and `designUnit` 4; on other failures
    // 0 and 4.
    bool IsLinearMeasure(double& value, int& designUnit, int domain);
    // The last length read, as a count of the base unit `baseUnit` (0 = 1 nm,
    // 1 = 10 nm), rounded half away from zero. Returns the conversion status
    // (0 on success). The count is 0 for a length that rounds to zero and -1
    // for one too large to count, so it is not positive whenever the length
    // does not fit; 0 when no length has been read.
    long GetBaseUnits(std::int32_t& count, int baseUnit) const;

    // Times in s, ms, us, ns or ps. On success `value` is the number as typed
    // and `unitCode` the notation of its unit (9 for ns); GetSeconds gives the
    // time. A number without a unit (status 6) is taken as nanoseconds by
    // GetSeconds, and `unitCode` is 9.
    bool IsTimeMeasure(double& value, int& unitCode, int domain);
    double GetSeconds() const { return m_dSeconds; }

    // Voltages in V, mV or kV. `value` is the number as typed and GetVolts the
    // voltage; a number without a unit fails with status 6 and GetVolts takes
    // it as volts. `notation` is the notation the caller writes the value
    // back in; every voltage unit is read whatever it is.
    bool IsVoltMeasure(int notation, double& value, int domain);
    // Like IsVoltMeasure, but a number without a unit is read as volts.
    // `volts` is the voltage. On failure, when `report` is not 0 and
    // `messageId` is, the string `messageId` is shown in a message box.
    bool InterpretAsVoltMeasure(double& volts, unsigned messageId, int report, int domain);
    double GetVolts() const { return m_dVolts; }

    int GetUnitStatus() const { return m_nUnitStatus; }

    // The whole text as a plain number without unit: a decimal for
    // GetDouble, an integer in the int range for GetInteger.
    bool GetDouble(double& value) const;
    bool GetInteger(int& value) const;

    // Writes a count of base units of `baseUnit` as a length in `designUnit`
    // (4 writes the count itself, without a unit). `withUnit` 0 leaves the
    // unit out. `groupCopy` marks a value copied to a group's rows; it does
    // not change the text. Returns 0, or 0x80070057 for a bad unit (the text
    // is then emptied).
    long SetLinearMeasure(std::int32_t count, int designUnit, int baseUnit, int withUnit = 1,
                          int groupCopy = 0);
    // Writes seconds in the unit of `unitCode` (see the notation codes).
    long SetTimeMeasure(double seconds, int unitCode, int withUnit = 1, int groupCopy = 0);
    // Writes volts in the unit of `notation`.
    long SetVoltMeasure(int notation, double volts, int withUnit = 1, int groupCopy = 0);

    // Case-insensitive comparison in which runs of digits compare by value,
    // so "NET2" sorts before "NET10". Texts that differ only in letter case
    // or leading zeros compare equal ("clk" is the class "CLK"). Negative,
    // zero or positive; a null pointer counts as "".
    static int CompareNumNoCase(const char* a, const char* b);

    // Takes the decimal separator from a locale; from then on reads accept it
    // besides '.', which they always accept. Writes always use '.'. Without a
    // name, the locale named by the environment (LC_ALL, LC_NUMERIC, LANG); an
    // unknown locale counts as "C".
    static void SetLocale(const char* localeName = nullptr);
    static void SetLocale(const std::locale& locale);
    static char GetDecimalSeparator();

private:
    int m_nUnitStatus = kUnitEmpty;
    bool m_bLengthRead = false;
    double m_dLength = 0.0;
    int m_nLengthUnit = kNoDesignUnit;
    double m_dSeconds = 0.0;
    double m_dVolts = 0.0;
};
