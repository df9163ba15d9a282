#include "notes/pinyin/Pinyin.h"

#include <unicode/uchar.h>

#include <QChar>
#include <algorithm>

#include "notes/pinyin/PinyinData.h"
#include "notes/shell/Utf8.h"

namespace notes {
namespace {

using namespace pinyin_data;

const HanEntry* FindHan(char32_t c) {
  const HanEntry* end = kHan + kHanCount;
  const HanEntry* it = std::lower_bound(kHan, end, c, [](const HanEntry& e, char32_t v) { return e.cp < v; });
  return it != end && it->cp == c ? it : nullptr;
}

// Asked for every character keyed: the ideographs of a name are answered without Qt's tables
// (no space lies between U+3001 and U+9FFF).
bool IsBlank(char32_t c) {
  if (c >= 0x3001 && c <= 0x9FFF) return false;
  return c == U' ' || c == U'\t' || c == 0x3000 || QChar::isSpace(c);
}

bool IsLetterToken(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); }

void AddReading(std::vector<std::string>& readings, const std::string& r) {
  if (r.empty() || std::find(readings.begin(), readings.end(), r) != readings.end()) return;
  readings.push_back(r);
}

// "ü" is typed "v" by most and "u" by some: a reading with it is kept both ways.
void AddWithU(std::vector<std::string>& readings) {
  const size_t n = readings.size();
  for (size_t i = 0; i < n; ++i) {
    std::string u = readings[i];
    std::replace(u.begin(), u.end(), 'v', 'u');
    AddReading(readings, u);
  }
}

template <typename F>
void ForEachChar(QStringView text, F&& f) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    f(c);
  }
}

// The same over UTF-8 as the database hands it out, read as Qt reads it: a byte that is no part
// of a well-formed character counts as U+FFFD.
template <typename F>
void ForEachChar(std::string_view text, F&& f) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    char32_t c;
    const int n = DecodeUtf8(p, end - p, c);
    f(n ? c : kUtf8Replacement);
    p += n ? n : 1;
  }
}

}  // namespace

bool PinyinPattern::searches() const {
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) {
    return t.kind == Kind::Letter || t.kind == Kind::Literal;
  });
}

PinyinReadings::PinyinReadings() : bmp_(0x10000, 0) {
  for (size_t s = 0; s < kSurnameCount; ++s) {
    surnameLeads_.push_back(kSurnames[s].name[0]);
    std::vector<std::string> spelled;
    for (const QString& r : QString::fromLatin1(kSurnames[s].readings).split(u' ')) spelled.push_back(r.toStdString());
    surnameReadings_.push_back(std::move(spelled));
  }
  std::sort(surnameLeads_.begin(), surnameLeads_.end());
}
PinyinReadings::~PinyinReadings() = default;

PinyinReadings& PinyinReadings::shared() {
  static PinyinReadings readings;
  return readings;
}

char32_t PinyinReadings::Simplified(char32_t c) {
  const Variant* end = kSimplified + kSimplifiedCount;
  const Variant* it = std::lower_bound(kSimplified, end, c, [](const Variant& v, char32_t x) { return v.from < x; });
  return it != end && it->from == c ? it->to : c;
}

int PinyinReadings::Strokes(char32_t c) {
  const HanEntry* e = FindHan(c);
  return e ? e->strokes : 0;
}

char32_t PinyinReadings::Fold(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width forms
  c = QChar::toLower(c);
  return c < 0x2E80 ? c : Simplified(c);
}

const char* PinyinReadings::usualReading(char32_t c) {
  const char32_t* end = kUsualChars + kUsualCount;
  const char32_t* it = std::lower_bound(kUsualChars, end, c);
  return it != end && *it == c ? kUsualSyllables[kUsualReading[it - kUsualChars]] : "";
}

PinyinReadings::Unit PinyinReadings::makeUnit(char32_t c) {
  Unit unit;
  unit.folded = Fold(c);
  if (unit.folded < 0x80) {
    if (IsLetterToken(unit.folded)) unit.readings.push_back(std::string(1, char(unit.folded)));
    return unit;
  }
  const HanEntry* e = FindHan(c);
  if (!e && unit.folded != c) e = FindHan(unit.folded);
  if (e || u_hasBinaryProperty(UChar32(c), UCHAR_IDEOGRAPHIC)) {
    AddReading(unit.readings, usualReading(c));
    if (e)
      for (int i = 0; i < e->readingCount; ++i) AddReading(unit.readings, kSyllables[kReadings[e->firstReading + i]]);
    AddWithU(unit.readings);
    unit.han = true;
    return unit;
  }
  // A Latin letter with marks (é, ñ) also answers to the bare letter.
  const QString d = QString::fromUcs4(&unit.folded, 1).normalized(QString::NormalizationForm_KD);
  if (!d.isEmpty() && d[0].unicode() < 0x80 && IsLetterToken(QChar::toLower(d[0].unicode())))
    unit.readings.push_back(std::string(1, char(QChar::toLower(d[0].unicode()))));
  return unit;
}

PinyinUnit PinyinReadings::unitOf(char32_t c) {
  PinyinUnit* slot = nullptr;
  if (c < 0x10000) {
    slot = &bmp_[c];
    if (*slot) return *slot - 1;
  } else {
    auto it = astral_.find(c);
    if (it != astral_.end()) return it->second;
  }
  const PinyinUnit id = PinyinUnit(units_.size());
  units_.push_back(makeUnit(c));
  if (slot)
    *slot = id + 1;
  else
    astral_.emplace(c, id);
  return id;
}

PinyinUnit PinyinReadings::surnameUnit(PinyinUnit plain, const std::string& reading) {
  const auto key = std::make_pair(plain, reading);
  auto it = surnameUnits_.find(key);
  if (it != surnameUnits_.end()) return it->second;
  Unit unit = units_[plain];
  unit.readings.erase(std::remove(unit.readings.begin(), unit.readings.end(), reading), unit.readings.end());
  unit.readings.insert(unit.readings.begin(), reading);
  const PinyinUnit id = PinyinUnit(units_.size());
  units_.push_back(std::move(unit));
  surnameUnits_.emplace(key, id);
  return id;
}

void PinyinReadings::appendKey(QStringView text, bool name, std::vector<PinyinUnit>& out) {
  const size_t first = out.size();
  ForEachChar(text, [&](char32_t c) {
    if (!IsBlank(c)) out.push_back(unitOf(c));
  });
  if (name) applySurname(out, first);
}

void PinyinReadings::appendKeyUtf8(std::string_view text, bool name, std::vector<PinyinUnit>& out) {
  const size_t first = out.size();
  ForEachChar(text, [&](char32_t c) {
    if (!IsBlank(c)) out.push_back(unitOf(c));
  });
  if (name) applySurname(out, first);
}

void PinyinReadings::applySurname(std::vector<PinyinUnit>& out, size_t first) {
  if (out.size() == first) return;
  const char32_t lead = units_[out[first]].folded;
  if (!std::binary_search(surnameLeads_.begin(), surnameLeads_.end(), lead)) return;
  for (size_t s = 0; s < kSurnameCount; ++s) {
    const std::u16string_view surname(kSurnames[s].name);
    if (surname.size() > out.size() - first) continue;
    bool same = true;
    for (size_t i = 0; i < surname.size() && same; ++i) same = units_[out[first + i]].folded == surname[i];
    if (!same) continue;
    for (size_t i = 0; i < surname.size(); ++i) out[first + i] = surnameUnit(out[first + i], surnameReadings_[s][i]);
    return;
  }
}

std::vector<PinyinUnit> PinyinReadings::key(QStringView text, bool name) {
  std::vector<PinyinUnit> out;
  appendKey(text, name, out);
  return out;
}

PinyinPattern PinyinReadings::pattern(QStringView typed) const {
  PinyinPattern p;
  using K = PinyinPattern::Kind;
  ForEachChar(typed, [&](char32_t c) {
    if (IsBlank(c)) return;  // names are keyed without their blanks
    if (c == U'*') {
      if (p.tokens.empty() || p.tokens.back().kind != K::AnyRun) p.tokens.push_back({K::AnyRun, c});
      return;
    }
    if (c == U'?') {
      p.tokens.push_back({K::AnyOne, c});
      return;
    }
    const char32_t f = Fold(c);
    p.tokens.push_back({IsLetterToken(f) ? K::Letter : K::Literal, f});
  });
  return p;
}

std::uint64_t PinyinReadings::closeRuns(std::uint64_t cur, const PinyinPattern& pattern) {
  const auto& t = pattern.tokens;
  for (size_t q = 0; q < t.size(); ++q)
    if ((cur >> q & 1) && t[q].kind == PinyinPattern::Kind::AnyRun) cur |= std::uint64_t(1) << (q + 1);
  return cur;
}

std::uint64_t PinyinReadings::step(std::uint64_t cur, const Unit& u, const PinyinPattern& pattern) const {
  using K = PinyinPattern::Kind;
  const auto& t = pattern.tokens;
  const size_t m = t.size();
  std::uint64_t next = 0;
  for (std::uint64_t bits = cur; bits; bits &= bits - 1) {
    const size_t q = size_t(__builtin_ctzll(bits));
    if (q >= m) continue;  // the pattern is done there
    switch (t[q].kind) {
      case K::AnyRun:
        next |= std::uint64_t(1) << q;
        break;
      case K::AnyOne:
        next |= std::uint64_t(1) << (q + 1);
        break;
      case K::Literal:
        if (u.folded == t[q].ch) next |= std::uint64_t(1) << (q + 1);
        break;
      case K::Letter:
        for (const std::string& r : u.readings) {
          for (size_t k = 0;
               k < r.size() && q + k < m && t[q + k].kind == K::Letter && t[q + k].ch == char32_t(r[k]);) {
            ++k;
            next |= std::uint64_t(1) << (q + k);
          }
        }
        break;
    }
  }
  return next;
}

bool PinyinReadings::matchesFrom(std::uint64_t cur, const PinyinUnit* key, std::size_t count,
                                 const PinyinPattern& pattern) const {
  const std::uint64_t done = std::uint64_t(1) << pattern.tokens.size();
  for (size_t i = 0;; ++i) {
    cur = closeRuns(cur, pattern);
    if (cur & done) return true;
    if (i == count || cur == 0) return false;
    cur = step(cur, units_[key[i]], pattern);
  }
}

bool PinyinReadings::matches(const PinyinUnit* key, std::size_t count, const PinyinPattern& pattern) const {
  const size_t m = pattern.tokens.size();
  if (m == 0 || m > 62) return false;
  return matchesFrom(1, key, count, pattern);  // cur: pattern positions reached at the current unit boundary
}

PinyinReadings::Matcher::Matcher(const PinyinReadings& readings, const PinyinPattern& pattern)
    : readings_(readings), pattern_(pattern) {
  const size_t m = pattern.tokens.size();
  if (m == 0 || m > 62) return;  // start_ 0: nothing matches
  start_ = closeRuns(1, pattern);
  first_.assign(readings.units_.size(), ~std::uint64_t(0));
}

bool PinyinReadings::Matcher::test(const PinyinUnit* key, std::size_t count) {
  // Positions never reach bit 63 (at most 62 tokens): all ones marks a unit not yet asked.
  constexpr std::uint64_t kUnknown = ~std::uint64_t(0);
  if (start_ == 0) return false;
  if (start_ >> pattern_.tokens.size() & 1) return true;
  if (count == 0) return false;
  const PinyinUnit u = key[0];
  if (u >= first_.size()) first_.resize(readings_.units_.size(), kUnknown);
  std::uint64_t& after = first_[u];
  if (after == kUnknown) after = readings_.step(start_, readings_.units_[u], pattern_);
  if (after == 0) return false;
  return readings_.matchesFrom(after, key + 1, count - 1, pattern_);
}

QString PinyinReadings::spelled(QStringView text, bool name) {
  QString out;
  bool lastSyllable = false;
  for (PinyinUnit id : key(text, name)) {
    const Unit& u = units_[id];
    // Latin letters run together; each syllable stands on its own.
    if (!out.isEmpty() && (u.han || lastSyllable)) out += u' ';
    out += u.readings.empty() || !u.han ? QString::fromUcs4(&u.folded, 1) : QString::fromStdString(u.readings.front());
    lastSyllable = u.han;
  }
  return out;
}

QString PinyinReadings::initials(QStringView text, bool name) {
  QString out;
  for (PinyinUnit id : key(text, name)) {
    const Unit& u = units_[id];
    out += u.readings.empty() ? QString::fromUcs4(&u.folded, 1) : QString(QChar(u.readings.front().front()));
  }
  return out;
}

QStringList PinyinReadings::readings(char32_t c) {
  QStringList out;
  for (const std::string& r : units_[unitOf(c)].readings) out << QString::fromStdString(r);
  return out;
}

}  // namespace notes
