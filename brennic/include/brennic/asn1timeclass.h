/* Time classes: ASN1CTime, ASN1CUTCTime, ASN1CGeneralizedTime. C++ only.
 *
 * A time object binds to a time text held in a caller's character-pointer variable and keeps the
 * broken-down fields beside it. The text is read into the fields lazily, by the first getter or
 * setter; every setter writes the text anew from the fields.
 *
 * Binding and buffers. A caller's writable buffer is written only when its stated size is 30 or
 * more; otherwise (and for a read-only text, and when the caller's variable is null) the
 * variable is pointed at the object's own 36-byte buffer before the first write, and the text
 * then lives as long as the object. A text that would not fit the buffer it goes to (a
 * caller's buffer of the stated size, or the own one) is not written: the writer fails with
 * ASN1STAT_BAD_VALUE and the text stays as it was.
 *
 * Copies. A copy (construction or assignment) means the same instant as its source: it takes the
 * source's text whole when that fits its buffer, and otherwise writes the value again in the
 * writer's form (a fraction kept to tenths). An assignment whose value cannot be written to the
 * bound buffer either records ASN1STAT_BAD_VALUE and leaves the target as it was; a copy
 * constructed from a source whose long text cannot be read records ASN1STAT_BAD_VALUE and
 * starts empty. A text is never cut.
 *
 * Fields. `fraction` counts tenths of a second. A GeneralizedTime fraction of several digits is
 * read whole; its first digit is kept (tenths) and the rest is dropped. Years are 0..9999.
 *
 * Failures. Getters return the status of a failed reading in place of the value; setters refuse
 * out-of-range values with ASN1STAT_BAD_VALUE (-31) and change nothing. Statuses are recorded in
 * the context's errInfo when none is recorded yet.
 *
 * The order of the virtual operations is part of the binary interface that generated code is
 * compiled against: new operations go at the end, never between.
 *
 * An object belongs to one thread at a time: getters change it (the lazy reading). */
#ifndef BRENNIC_ASN1TIMECLASS_H
#define BRENNIC_ASN1TIMECLASS_H

#include <brennic/rtconfig.h>

#ifdef __cplusplus

#include <brennic/asn1ctype.h>

class BRENNIC_API ASN1CTime : public ASN1CType {
 protected:
  short year;             /* four-digit year; -3 when unset */
  short month;            /* 1..12; -3 when unset */
  short day;              /* 1..31; -3 when unset */
  short hour;             /* 0..23; -3 when unset */
  short minute;           /* 0..59 */
  short second;           /* 0..59 */
  short diffHour;         /* hours of the offset from UTC */
  short diffMinute;       /* minutes of the offset, normally with the sign of diffHour */
  int fraction;           /* tenths of a second */
  unsigned char utcFlag;  /* the time is UTC (written with "Z") */
  unsigned char parsed;   /* the fields hold the current value */
  unsigned char derRules; /* the DER rules apply */
  char** timeStringRef;   /* the variable that holds the text */
  int timeStringSize;     /* size of the caller's buffer; 0 for a read-only text */
  char ownBuffer[36];
  char* ownBufferPtr; /* aimed at ownBuffer; a copy binds timeStringRef to it */

 public:
  /* Days of each month of a common year, indexed by month (index 0 unused). */
  static constexpr short daysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

  /* useDER sets derRules, and a nonzero value also sets utcFlag. The text is not read. */
  ASN1CTime(ASN1MessageBufferIF& msgBuf, char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CTime(ASN1MessageBufferIF& msgBuf, const char*& buf, unsigned char useDER = 0);
  ASN1CTime(ASN1Context& ctxt, char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CTime(ASN1Context& ctxt, const char*& buf, unsigned char useDER = 0);
  /* Same context and message buffer, the fields and flags of the source, and its current text
   * in the own buffer, independent of the caller's variable the source is bound to. A text of
   * 36 characters or more is written again by the subclass's copy constructor (completeCopy). */
  ASN1CTime(const ASN1CTime& original);

 protected:
  /* A context of its own. */
  ASN1CTime(char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CTime(const char*& buf, unsigned char useDER = 0);

 public:
  ~ASN1CTime() override;

  /* Field getters: read the text if needed and return the field, or the reading's status. */
  virtual int getYear();
  virtual int getMonth();
  virtual int getDay();
  virtual int getHour();
  virtual int getMinute();
  virtual int getSecond();
  virtual int getFraction();
  virtual int getDiffHour();
  virtual int getDiffMinute();
  /* The offset from UTC in minutes. */
  virtual int getDiff();
  /* utcFlag; with derRules set 1 (the DER text always ends in "Z"), without reading. A failed
   * reading gives the low 8 bits of its status. */
  virtual unsigned char getUTC();
  /* The time as seconds since 1970-01-01T00:00:00Z. A time with "Z" (utcFlag or derRules) or an
   * offset, zero included, is converted exactly (fields minus offset); a local time (no zone)
   * is read in the machine's time zone, daylight saving as the runtime determines it. A failed
   * reading gives its status; unset fields (minute included) give ASN1STAT_BAD_VALUE. */
  virtual long long getTime();
  /* The same time with the status apart, since getTime()'s failures (negative statuses) are
   * also the times of the last seconds of 1969: 0 with the time stored in *pTime, or a negative
   * status with *pTime untouched (the failures of getTime(), recorded as it records them;
   * ASN1STAT_BAD_VALUE as well when the machine's calendar cannot place a local time;
   * ASN1STAT_BAD_PARAM for a null pTime). A name of its own rather than an overload, so that
   * &ASN1CTime::getTime still names one function. */
  int getTimeValue(long long* pTime);

  /* Setters: ASN1STAT_BAD_VALUE (-31) for an argument out of range, else read the text if
   * needed, store, rewrite the text and return 0. The date checks of setYear, setMonth and setDay
   * are made against the fields as they stand before the reading. */
  virtual int setUTC(unsigned char utc);
  /* 0..9999 */
  virtual int setYear(int year_);
  virtual int setMonth(int month_);
  virtual int setDay(int day_);
  virtual int setHour(int hour_);
  virtual int setMinute(int minute_);
  virtual int setSecond(int second_);
  /* Any value; a value whose text would not fit the buffer makes the writer fail. */
  virtual int setFraction(int fraction_);
  /* Fields from a seconds count: see the subclasses. ASN1STAT_BAD_VALUE, nothing changed, for a
   * count the local-time conversion rejects or whose year lies outside 0..9999. */
  virtual int setTime(long long time, unsigned char diffTime) = 0;
  /* -12..12, diffHour only. */
  virtual int setDiffHour(int dhour);
  /* Offset in minutes, |minutes| <= 720; both parts carry its sign. */
  virtual int setDiff(int dminutes);
  /* dhour -12..12, |dminutes| <= 59; the minutes take the sign of dhour. */
  virtual int setDiff(int dhour, int dminutes);
  /* Reads the text into the fields; 0 or a negative status. */
  virtual int parseString(const char* string) = 0;
  /* Unsets the fields and empties the text. */
  virtual void clear();
  /* Difference of the day numbers, or when equal of the milliseconds of the day (UTC from local
   * midnight). The day numbers are those of the fields as written, so the same instant written
   * with different offsets across midnight compares as different. */
  virtual int equals(ASN1CTime& dt);
  virtual unsigned char operator==(ASN1CTime& dt);
  virtual unsigned char operator!=(ASN1CTime& dt);
  virtual unsigned char operator>(ASN1CTime& dt);
  virtual unsigned char operator<(ASN1CTime& dt);
  virtual unsigned char operator>=(ASN1CTime& dt);
  virtual unsigned char operator<=(ASN1CTime& dt);

 protected:
  /* Writes the text for the current fields; 0 or a negative status. */
  virtual int compileString() = 0;

 public:
  /* Stores derRules; nothing else changes. */
  void setDER(unsigned char bValue) { derRules = bValue; }
  /* Copies the current text to buf; null when it needs more than bufSize - 1 characters. */
  const char* getTimeString(char* pbuf, int bufSize);
  /* Length of the current text. The text is read first when needed and, when not empty,
   * rewritten from the fields; a valid text records nothing. */
  int getTimeStringLen();

  /* Copies the fields, flags and value of the source; keeps this object's context and binding.
   * The source's text is taken whole when it fits the bound buffer; otherwise the value is
   * written again in the writer's form, and when even that does not fit, ASN1STAT_BAD_VALUE is
   * recorded and this object is left as it was. */
  const ASN1CTime& operator=(const ASN1CTime& tm);

 protected:
  /* The bound variable, after reading and rewriting the text as getTimeStringLen does. */
  char*& getTimeStringPtr();
  /* Points the bound variable at the own buffer unless a caller's buffer of 30 bytes or more is
   * bound. */
  void checkCapacity();
  /* Days from 1 January of the year 1 (day 0). Unset fields count as 0 days of their kind. */
  int getDaysNum();
  /* UTC milliseconds from the local midnight: may be negative or exceed a day. */
  int getMillisNum();
  static void addDays(int days, short& year, short& month, short& day);
  static void addMilliseconds(int msec, short& year, short& month, short& day, short& hour,
                              short& minute, short& second, int& fraction);
  /* 1 when the day fits the month of the year (unset parts are lenient), else 0. */
  static int checkDate(int day, int month, int year);

  /* The initial state: fields unset, utcFlag from useDER, not read. */
  void privateInit(unsigned char useDER);
  /* Reads the text when the fields are not current; the reading's status. */
  int readIfNeeded();
  /* Records status in the context (when it has none) and returns it. */
  int recordStatus(int status);
  /* Writes a finished text into the bound buffer: ASN1STAT_BAD_VALUE, text unchanged, when it
   * does not fit. */
  int storeText(const char* text, size_t len);
  /* Size of the buffer the bound variable points to for writing. */
  int boundCapacity() const;
  /* The text as bound, or "" for a null variable. */
  const char* boundText() const;
  /* Reads the text when needed and rewrites a non-empty one from the fields. */
  void refreshText();
  /* For the copy constructors of subclasses: writes the value again when the source's text did
   * not fit the own buffer (ASN1STAT_BAD_VALUE recorded, copy empty, when it cannot be read). */
  void completeCopy(const ASN1CTime& original);
  /* Writes the value of src, whose fields and flags this object already holds: from the fields
   * when src has read its text, else by reading src's text. 0 or a negative status. */
  int rewriteValueOf(const ASN1CTime& src);

  /* The fields and flags, without the binding. */
  struct FieldSnapshot {
    short year, month, day, hour, minute, second, diffHour, diffMinute;
    int fraction;
    unsigned char utcFlag, parsed, derRules;
  };
  FieldSnapshot snapshot() const;
  void restore(const FieldSnapshot& fields);

 private:
  void bindText(char** ref, int size, unsigned char useDER);
  /* The fields as a local time for the machine's calendar. */
  void localFields(struct tm* fields) const;
};

/* GeneralizedTime: YYYYMMDDHH[MM[SS[(.|,)F...]]][Z|(+|-)hh[mm]].
 * Without "Z" or an offset the time is local; an offset of zero ("+00", "-0000") is UTC: it sets
 * utcFlag and is written back as "Z". A DER object over an empty text has utcFlag set. The writer
 * leaves out trailing zero minute and second (unless DER), writes a fraction above 0 after the
 * second, and with DER or utcFlag writes the UTC time with "Z" (the fields keep the local time and
 * the offset). Every field is exactly its digits at its fixed position (no white space, sign or
 * single digit). A non-empty text that does not begin with a date, and a fraction separator not
 * followed by a digit, are malformed (ASN1STAT_BAD_VALUE). An empty text unsets the fields. */
class BRENNIC_API ASN1CGeneralizedTime : public ASN1CTime {
 public:
  ASN1CGeneralizedTime(ASN1MessageBufferIF& msgBuf, char*& buf, int bufSize,
                       unsigned char useDER = 0);
  ASN1CGeneralizedTime(ASN1MessageBufferIF& msgBuf, const char*& buf, unsigned char useDER = 0);
  ASN1CGeneralizedTime(ASN1Context& ctxt, char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CGeneralizedTime(ASN1Context& ctxt, const char*& buf, unsigned char useDER = 0);
  ASN1CGeneralizedTime(const ASN1CGeneralizedTime& original);

 protected:
  ASN1CGeneralizedTime(char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CGeneralizedTime(const char*& buf, unsigned char useDER = 0);

 public:
  ~ASN1CGeneralizedTime() override;

  /* Local fields of the count. With diffTime or derRules the machine's offset for that instant
   * is stored (utcFlag unchanged, except that an offset of 0 sets it: the text says "Z", never a
   * zone-less time that another machine would read in its own zone); otherwise the time is
   * local (utcFlag 0, no offset). */
  int setTime(long long time, unsigned char diffTime) override;
  int parseString(const char* string) override;

  /* year / 100, or a negative getYear() result. */
  int getCentury();
  /* 0..99: the year becomes century * 100 + its last two digits. */
  int setCentury(int century);

  const ASN1CGeneralizedTime& operator=(const ASN1CGeneralizedTime& tm);

 protected:
  int compileString() override;
};

/* UTCTime: YYMMDDhhmm[ss](Z|(+|-)hhmm). Two-digit years 50..99 are the 1900s, 00..49 the
 * 2000s. Every field is exactly its two digits at its fixed position. An offset of zero ("+0000", "-0000") is UTC: it sets utcFlag and is written back as "Z".
 * A UTCTime has no fraction and always a zone: the writer always writes the seconds and
 * fails (after writing the date and time) when neither utcFlag, DER nor an offset gives a zone.
 * A new or cleared object has hour and minute unset and utcFlag 1. */
class BRENNIC_API ASN1CUTCTime : public ASN1CTime {
 public:
  ASN1CUTCTime(ASN1MessageBufferIF& msgBuf, char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CUTCTime(ASN1MessageBufferIF& msgBuf, const char*& buf, unsigned char useDER = 0);
  ASN1CUTCTime(ASN1Context& ctxt, char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CUTCTime(ASN1Context& ctxt, const char*& buf, unsigned char useDER = 0);
  ASN1CUTCTime(const ASN1CUTCTime& original);

 protected:
  ASN1CUTCTime(char*& buf, int bufSize, unsigned char useDER = 0);
  ASN1CUTCTime(const char*& buf, unsigned char useDER = 0);

 public:
  ~ASN1CUTCTime() override;

 protected:
  /* Always 0. */
  int getFraction() override;

 public:
  /* Clearing the flag of a UTCTime without offset is ignored (returns 0): it keeps its "Z". */
  int setUTC(unsigned char utc) override;
  /* Years below 100 are widened as in the text. */
  int setYear(int year_) override;

 protected:
  /* Not supported: ASN1STAT_NOT_SUPPORTED (-99). */
  int setFraction(int fraction_) override;

 public:
  /* With diffTime: local fields and the machine's offset, written with that offset, or in UTC
   * with "Z" under DER or when the offset is 0. Without diffTime: the UTC fields of the count
   * with "Z". */
  int setTime(long long time, unsigned char diffTime) override;
  int parseString(const char* string) override;
  void clear() override;

  const ASN1CUTCTime& operator=(const ASN1CUTCTime& tm);

 protected:
  int compileString() override;

 private:
  void clearTimeOfDay();
};

#endif /* __cplusplus */

#endif /* BRENNIC_ASN1TIMECLASS_H */
