#pragma once

#include "core/vocab/domaintexts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmor::tvra {

// One card search of the operator, held as a condition over the Kernel's
// database (Firebird SQL; table and column names are the Kernel's and are
// written exactly as it names them, the double blank of "in  (" included).
// Eight criterion lines in a fixed order plus the include-disabled flag,
// which travels beside the condition. The search dialog fills a filter, the
// Director renders and sends it. Every text value enters the condition
// through sqlQuoted (core/util/sqltext.h); numbers are written by the program.
// The ordering modes of numbers held as text become `similar to` patterns;
// masked() hides a person's key when the condition is logged.
// `params` points into the filter itself: a filter is used in place, never
// copied or moved.
class SearchFilter
{
public:
    // Base of every line. Lines are members of the filter and are never
    // deleted through this base.
    class AParameter
    {
    public:
        virtual QString line() const = 0;
        virtual bool isEmpty() const = 0;
        virtual void clear() = 0;

    protected:
        ~AParameter() = default;
    };

    // One text criterion; clear() keeps the mode.
    class AStrValueLine : public AParameter
    {
    public:
        bool isEmpty() const override { return !isset; }
        void clear() override;
        virtual void set(QString value, CmpstrMode cmpmode);

        bool isset = false;
        QString text;
        CmpstrMode mode = CmpstrMode::Exact;

    protected:
        ~AStrValueLine() = default;
    };

    // A conjunction of parts, each "(fragment)", in the order the setters
    // were called.
    class ACompoundLine : public AParameter
    {
    public:
        bool isEmpty() const override { return parts.isEmpty(); }
        void clear() override { parts.clear(); }

        QStringList parts;

    protected:
        ~ACompoundLine() = default;
        // Appends "(fragment)".
        void add(const QString& fragment) { parts.append(QStringLiteral("(%1)").arg(fragment)); }
        // Appends "(fragment)" with the comparison in place of the
        // fragment's %1.
        void add(const QString& fragment, const QString& comparison);
        // Appends "(guard)" with the date range in place of the guard's %1;
        // nothing when neither date is valid.
        void addRange(const QString& guard, const QString& column, const QDate& from, const QDate& to);
        // The parts joined with " and ".
        QString joined() const { return parts.join(QStringLiteral(" and ")); }
    };

    // The address criteria of a card or of a responsible person.
    class AddressCompoundLine : public ACompoundLine
    {
    public:
        using ACompoundLine::line;
        // The subquery of the owners of that type (1 a card, 2 a person)
        // whose address meets every part; without brackets of its own.
        QString line(int ownerType) const;

        void setCity(const QString& name, CmpstrMode mode);
        void setCity(int id);
        void setStreet(const QString& name, CmpstrMode mode);
        void setStreet(int id);
        void setHouse(const QString& value, CmpstrMode mode);
        void setHousing(const QString& value, CmpstrMode mode);
        void setBuilding(const QString& value, CmpstrMode mode);
        void setSection(const QString& value, CmpstrMode mode);
        void setFlat(const QString& value, CmpstrMode mode);

    protected:
        ~AddressCompoundLine() = default;
    };

    // The card's extended record (ANOTHERCUST_EXT) and its map binding.
    class ObjLine : public ACompoundLine
    {
    public:
        QString line() const override;
        bool isEmpty() const override { return parts.isEmpty() && mapBinding == 0; }
        void clear() override;

        // Dictionary identifiers.
        void setCategory(int id);
        void setOpen(int id);
        void setOfficer(int id);
        void setOrgreag(int id);
        void setType(int id);
        void setBalkon(int id);
        void setBuilding(int id);
        void setATS(int id);
        void setTechname(int id);
        void setTz(int id);
        void setOrgmont(int id);
        void setOrgserv(int id);
        // Free texts.
        void setPenal(const QString& text, CmpstrMode mode);
        void setFrame(const QString& text, CmpstrMode mode);
        void setPintle(const QString& text, CmpstrMode mode);
        void setOthfield1(const QString& text, CmpstrMode mode);
        void setOthfield2(const QString& text, CmpstrMode mode);
        void setOthfield3(const QString& text, CmpstrMode mode);
        void setOthfield4(const QString& text, CmpstrMode mode);
        void setOthfield5(const QString& text, CmpstrMode mode);
        void setRemark(const QString& text, CmpstrMode mode);
        // Building data held as text, compared by a number mode; a value the
        // mode cannot compare adds nothing.
        void setFront(const QString& text, CmpnumMode mode);
        void setFloor(const QString& text, CmpnumMode mode);
        void setRoomCount(const QString& text, CmpnumMode mode);
        void setWndCount(const QString& text, CmpnumMode mode);
        void setWndFront(const QString& text, CmpnumMode mode);
        void setWndSide(const QString& text, CmpnumMode mode);
        void setWndBack(const QString& text, CmpnumMode mode);
        void setDescription(const QString& text);
        void setHasOrgmont(bool has);
        void setHasOrgserv(bool has);
        void setInspectDate(const QDate& from, const QDate& to);
        void setInstallDate(const QDate& from, const QDate& to);
        void setGzDist(int from, int to);
        void setGzDist(int value, CmpnumMode mode);

        // 0 none, 2 only cards not bound to the map, any other value only
        // cards bound to it. Written directly by the dialog.
        int mapBinding = 0;

    private:
        void addText(const char* column, const QString& text, CmpstrMode mode);
        void addNumberText(const char* column, const QString& text, CmpnumMode mode);
    };

    class CustAddressLine : public AddressCompoundLine
    {
    public:
        QString line() const override;
    };

    // The card criteria (columns of the card being tested).
    class CustLine : public ACompoundLine
    {
    public:
        QString line() const override { return joined(); }

        void setNum(int num, CmpnumMode mode);
        void setZonenum(int zone, CmpnumMode mode);
        void setNum(int from, int to);
        void setIsLead();
        void setHasContract(bool has);
        void setCustPauseBegin(const QDate& from, const QDate& to);
        void setCustPauseEnd(const QDate& from, const QDate& to);
        void setHasSupportPause(bool has);
        void setSupportPauseBegin(const QDate& from, const QDate& to);
        void setSupportPauseEnd(const QDate& from, const QDate& to);
        void setName(const QString& name, CmpstrMode mode);
        void setPhone(const QString& phone, CmpstrMode mode);
        void setInsuranceName(const QString& name, CmpstrMode mode);
        void setHasNotyPhone(bool has);
        void setNotyPhone(const QString& phone, CmpstrMode mode);
        void setGuardTacticType(int id);

        ObjLine obj;
        CustAddressLine address;
    };

    // The device's test mode and serial number.
    class TestModeLine : public ACompoundLine
    {
    public:
        QString line() const override { return joined(); }

        void setIsTestMode();
        // The device whose property text holds that serial number.
        void setSerialNum(int number);
    };

    // The card's contract (DOGOVORA).
    class ContractLine : public ACompoundLine
    {
    public:
        QString line() const override;

        void setNum(const QString& text, CmpstrMode mode);
        void setLit(const QString& text, CmpstrMode mode);
        void setExempType(int id);
        // Parts of a date, each below 1 left open.
        void setStart(int day, int month, int year);
        void setRestart(int day, int month, int year);
        void setExpire(int day, int month, int year);
        void setStartRange(const QDate& from, const QDate& to);
        void setRestartRange(const QDate& from, const QDate& to);
        void setPauseBegin(const QDate& from, const QDate& to);
        void setPauseEnd(const QDate& from, const QDate& to);
        // The sums the dialog compares; the limit is cut toward zero.
        void setPayment(int sum, CmpnumMode mode);
        void setValuation(int sum, CmpnumMode mode);
        void setDiscount(int percent, CmpnumMode mode);
        void setLimit(double limit, CmpnumMode mode);
        void setIsPaused();

    private:
        void addDateParts(const char* column, int day, int month, int year);
    };

    // The name, birth and birthplace of a responsible person.
    class PersonCompound : public ACompoundLine
    {
    public:
        QString line() const override;

        void setSurname(const QString& value, CmpstrMode mode);
        void setName(const QString& value, CmpstrMode mode);
        void setPatronymic(const QString& value, CmpstrMode mode);
        void setBirthDay(int day, CmpnumMode mode);
        void setBirthYear(int year, CmpnumMode mode);
        void setBirthPlace(const QString& value, CmpstrMode mode);
    };

    class AddressCompound : public AddressCompoundLine
    {
    public:
        QString line() const override;
    };

    // The card's responsible persons: every criterion holds for one and the
    // same link of a person to the card.
    class XoLine : public ACompoundLine
    {
    public:
        QString line() const override;
        bool isEmpty() const override;
        void clear() override;

        void setStatus(int role);
        // The key's decimal text, compared with XO_KEY.
        void setKey(const QString& key, CmpstrMode mode);
        void setPhone(const QString& phone, CmpstrMode mode);

        PersonCompound person;
        AddressCompound address;
    };

    // One text looked for in 34 fields of the card and what hangs on it.
    class AnyFieldLine : public AStrValueLine
    {
    public:
        QString line() const override;
    };

    // A ready-made pause condition: 0 none, 1 pauses in force, 2 pauses
    // that are over, 3 pauses still to come.
    class TemplateLine : public AParameter
    {
    public:
        QString line() const override;
        bool isEmpty() const override { return number == 0; }
        void clear() override { number = 0; }

        int number = 0;
    };

    SearchFilter();
    SearchFilter(const SearchFilter&) = delete;
    SearchFilter& operator=(const SearchFilter&) = delete;

    void clear();
    bool isEmpty() const;

    // The comparison texts: a text as a LIKE pattern or a prefix; a number;
    // a number held in a text column. A mode outside its enumeration, and a
    // text the ordering modes cannot read as a number, give the empty text.
    static QString condition(CmpstrMode mode, const QString& value);
    static QString condition(CmpnumMode mode, int value);
    static QString condition(CmpnumMode mode, const QString& value);

    // The whole condition: "(ANOTHERCUST.RANGEID > 0)", then " and (line)"
    // for each line that is not empty, in the order of `params`.
    QString text() const;
    // The condition as a log may show it: the literal compared with XO_KEY
    // (a person's key) replaced by '***'.
    static QString masked(const QString& condition);
    // A telephone number as PHONE_DIGIT holds it: the digits 0-9 of what was
    // typed, so that "+7 900 000-0042" and "555-01" compare as they are
    // shown. A text without any digit stays as typed: it matches no stored
    // number, where its empty digit string would match every one.
    static QString phoneDigits(const QString& typed);

    QList<AParameter*> params;
    CustLine cust;
    TestModeLine testmode;
    ContractLine contract;
    XoLine xo;
    AnyFieldLine anyfield;
    TemplateLine templ;
    bool includeDisabledCusts = false;
};

} // namespace velmor::tvra
