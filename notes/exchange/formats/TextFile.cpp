#include "notes/exchange/formats/TextFile.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include "notes/shell/LegacyText.h"

namespace notes {

namespace {

// Counts UTF-8 sequences: well-formed multi-byte ones and bytes that belong to none.
void CountUtf8(const QByteArray& b, int& good, int& bad) {
  good = bad = 0;
  const qsizetype n = b.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    int len = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(b[i + k]) & 0xC0) == 0x80;
    if (ok) {
      ++good;
      i += len;
    } else {
      ++bad;
      ++i;
    }
  }
}

// Characters that fill ordinary Chinese address-book text in either script: a text decoded
// with the wrong code page has few of them and many rare or undefined ones.
const QString& CommonHanzi() {
  static const QString s = QStringLiteral(
      "的一是不了人我在有他这這中大来來上个個国國到说說们們为為子和你地出道也时時年得就那要下以生会會自着著去之过過家学學对對可"
      "她里裡后後小么麼心多天而能好都然没沒日于於起还還发發成事只作当當想看文无無开開手十用主行方又如前所本见見经經头頭面公同三"
      "已老从從动動两兩长長知民样樣现現分将將外但身些与與高意进進把法此实實回二理美点點月明其种種声聲全工己话話儿兒者向情部正名"
      "王李张張刘劉陈陳杨楊黄黃赵趙吴吳周徐孙孫马馬朱胡郭何林罗羅郑鄭梁谢謝宋唐许許韩韓冯馮邓鄧曹彭曾肖蕭田董袁潘蒋蔣蔡余杜叶葉"
      "程苏蘇魏吕呂丁任沈姚卢盧姜崔钟鍾谭譚陆陸汪范金石廖贾賈夏韦韋方白邹鄒孟熊秦邱江尹薛段雷侯龙龍史陶黎贺賀顾顧毛郝龚龔邵万萬"
      "钱錢严嚴武戴莫孔汤湯芳伟偉娜静靜丽麗强強军軍平华華明敏杰傑涛濤超秀英玉兰蘭霞燕红紅梅艳豔波斌宇浩亮春辉輝"
      "电電话話机機号號码碼手移固传傳真邮郵编編址住宅单單位司部门門务務职職备註注件箱网網站页頁址省市区區县縣路街道镇鎮村楼樓室"
      "北京上海广廣州深圳天津重庆慶南杭成都武汉漢西安台臺湾灣香港澳门門中华華人民共和国國有限责責任科技信息資訊电腦脑腦");
  return s;
}

int Plausibility(const QString& text) {
  int score = 0;
  const QString& common = CommonHanzi();
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) continue;
    if (u == 0xFFFD || u == 0xF8F5 || (u >= 0xE000 && u <= 0xF8FF)) score -= 4;  // undefined or private
    else if (common.contains(c)) score += 2;
    else if (u >= 0x4E00 && u <= 0x9FFF) score -= 1;  // a rare character
  }
  return score;
}

QString DecodeWith(const QByteArray& bytes, const QString& name, int* bad) {
  QStringDecoder d(name.toLatin1().constData());
  if (!d.isValid()) return {};
  QString s = d.decode(bytes);
  if (bad) *bad = int(s.count(QChar::ReplacementCharacter) + s.count(QChar(0xF8F5)));
  return s;
}

// UTF-16 written without a byte-order mark ("UTF-16LE" / "UTF-16BE"), told by its zero bytes:
// text in UTF-8 or a legacy code page has none, while in UTF-16 every ASCII character (the
// delimiters and line ends at least) has one, on the same side of each pair. Empty otherwise.
QString Utf16WithoutMark(QByteArrayView bytes) {
  const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 1 << 16));
  qsizetype even = 0, odd = 0;
  for (qsizetype i = 0; i < head.size(); ++i)
    if (head[i] == '\0') ++(i % 2 ? odd : even);
  // A few stray zeros in a damaged text file do not make it UTF-16.
  if ((even + odd) * 32 < head.size()) return {};
  if (odd > 3 * even) return QStringLiteral("UTF-16LE");
  if (even > 3 * odd) return QStringLiteral("UTF-16BE");
  return {};
}

}  // namespace

QStringList TextEncodings() {
  return {QStringLiteral("UTF-8"),    QStringLiteral("GB18030"),  QStringLiteral("Big5"),
          QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE"), QStringLiteral("windows-1252")};
}

DecodedText DecodeText(const QByteArray& bytes, const QString& forcedEncoding) {
  DecodedText out;
  QByteArrayView view(bytes);
  // A byte-order mark is skipped whatever the encoding.
  qsizetype bom = 0;
  QString byBom;
  if (bytes.startsWith("\xEF\xBB\xBF")) bom = 3, byBom = QStringLiteral("UTF-8");
  else if (bytes.startsWith("\xFF\xFE")) bom = 2, byBom = QStringLiteral("UTF-16LE");
  else if (bytes.startsWith("\xFE\xFF")) bom = 2, byBom = QStringLiteral("UTF-16BE");
  QString name = forcedEncoding.isEmpty() ? byBom : forcedEncoding;
  if (name.isEmpty()) name = Utf16WithoutMark(view);
  if (name.isEmpty()) {
    int good = 0, bad = 0;
    CountUtf8(bytes, good, bad);
    if (bad == 0 || bad * 4 <= good) {
      // UTF-8, or UTF-8 with a few bad bytes (a stray Latin-1 byte from another editor).
      name = QStringLiteral("UTF-8");
    } else {
      int badGb = 0, badBig5 = 0;
      const QString gb = DecodeWith(bytes, QStringLiteral("GB18030"), &badGb);
      const QString big5 = DecodeWith(bytes, QStringLiteral("Big5"), &badBig5);
      const int gbScore = Plausibility(gb), big5Score = Plausibility(big5);
      if (gbScore <= 0 && big5Score <= 0) {
        // No Chinese text in either reading: a Western file (an Outlook export of an English
        // system), in its code page.
        out.encoding = QStringLiteral("windows-1252");
        out.text = DecodeWith(bytes, out.encoding, &out.badBytes);
        return out;
      }
      const bool preferBig5 = CurrentCodePage() == LegacyCodePage::Big5;
      const bool big5Wins = big5Score > gbScore || (big5Score == gbScore && preferBig5);
      out.encoding = big5Wins ? QStringLiteral("Big5") : QStringLiteral("GB18030");
      out.text = big5Wins ? big5 : gb;
      out.badBytes = big5Wins ? badBig5 : badGb;
      return out;
    }
  }
  out.encoding = name;
  const QByteArrayView body = (!byBom.isEmpty() && (forcedEncoding.isEmpty() || forcedEncoding == byBom)) ? view.sliced(bom) : view;
  if (name.compare(QLatin1String("GBK"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("GB2312"), Qt::CaseInsensitive) == 0)
    name = QStringLiteral("GB18030");  // holds both, and more
  QStringDecoder d(name.toLatin1().constData());
  if (!d.isValid()) {
    d = QStringDecoder(QStringConverter::Utf8);
    out.encoding = QStringLiteral("UTF-8");
  }
  out.text = d.decode(body);
  out.badBytes = int(out.text.count(QChar::ReplacementCharacter) + out.text.count(QChar(0xF8F5)));
  return out;
}

QString DecodeTextFile(const QByteArray& bytes) { return DecodeText(bytes).text; }

QChar DetectDelimiter(const QString& text) {
  // Field counts of the first lines for each candidate, outside quotes.
  // On a tie a TAB or semicolon wins: commas are common inside values, the others are not.
  const QChar candidates[] = {u'\t', u';', u','};
  QChar best = u',';
  int bestLines = 0, bestCount = 0;
  for (QChar d : candidates) {
    std::vector<int> counts;
    int count = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && counts.size() < 10; ++i) {
      const QChar c = text[i];
      if (c == u'"') quoted = !quoted;
      else if (!quoted && c == d) ++count;
      else if (!quoted && (c == u'\n' || c == u'\r')) {
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        counts.push_back(count);
        count = 0;
      }
    }
    if (count) counts.push_back(count);
    if (counts.empty() || counts.front() == 0) continue;
    const int same = int(std::count(counts.begin(), counts.end(), counts.front()));
    if (same > bestLines || (same == bestLines && counts.front() > bestCount)) {
      best = d;
      bestLines = same;
      bestCount = counts.front();
    }
  }
  return best;
}

void CsvParser::endField() {
  record_ << field_;
  field_.clear();
}

void CsvParser::endRecord(std::vector<QStringList>& out) {
  endField();
  out.push_back(std::move(record_));
  record_ = {};
  anyInRecord_ = false;
}

void CsvParser::feed(QStringView text, std::vector<QStringList>& out) {
  for (const QChar c : text) {
    if (crPending_) {
      crPending_ = false;
      if (c == u'\n') continue;
    }
    if (quotePending_) {
      // A quote inside quotes: doubled it is a quote, otherwise it closed the value.
      quotePending_ = false;
      if (c == u'"') {
        field_ += u'"';
        continue;
      }
      quoted_ = false;
    }
    if (quoted_) {
      if (c == u'"') quotePending_ = true;
      else field_ += c;
      continue;
    }
    if (c == u'"' && field_.isEmpty()) {
      quoted_ = true;
      anyInRecord_ = true;
    } else if (c == delimiter_) {
      endField();
      anyInRecord_ = true;
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r') crPending_ = true;
      if (anyInRecord_ || !field_.isEmpty()) endRecord(out);
    } else {
      field_ += c;
      anyInRecord_ = true;
    }
  }
}

void CsvParser::finish(std::vector<QStringList>& out) {
  if (quotePending_) quoted_ = quotePending_ = false;
  unterminated_ = quoted_;
  if (anyInRecord_ || !field_.isEmpty()) endRecord(out);
}

std::vector<QStringList> ParseCsv(const QString& text, QChar delimiter, bool* unterminated) {
  std::vector<QStringList> records;
  CsvParser parser(delimiter);
  parser.feed(text, records);
  parser.finish(records);
  if (unterminated) *unterminated = parser.unterminated();
  return records;
}

EngineError TextFileReader::open(const QString& path, const TextReadOptions& options) {
  file_ = std::make_unique<QFile>(path);
  if (!file_->open(QIODevice::ReadOnly)) return FileError(*file_, kEngineUnknownFormat);
  size_ = file_->size();
  // The encoding: from the byte-order mark, else from a pass that counts UTF-8 sequences over
  // the whole file and a sample for telling the legacy code pages apart.
  constexpr qint64 kSample = 1 << 20;
  QByteArray sample = file_->read(kSample);
  QString name = options.encoding;
  const bool marked = sample.startsWith("\xEF\xBB\xBF") || sample.startsWith("\xFF\xFE") || sample.startsWith("\xFE\xFF");
  if (name.isEmpty() && !marked) name = Utf16WithoutMark(sample);
  if (name.isEmpty() && !marked) {
    int good = 0, bad = 0;
    QByteArray pending;
    file_->seek(0);
    for (;;) {
      const QByteArray chunk = file_->read(kSample);
      QByteArray data = pending + chunk;
      // A sequence split at the end of this piece waits for the next one.
      qsizetype keep = 0;
      if (!chunk.isEmpty())
        for (int k = 1; k <= 3 && k <= data.size(); ++k) {
          const unsigned char c = static_cast<unsigned char>(data[data.size() - k]);
          if ((c & 0xC0) == 0x80) continue;
          if (c >= 0xC0 && (c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2) > k) keep = k;
          break;
        }
      int g = 0, b = 0;
      CountUtf8(data.left(data.size() - keep), g, b);
      good += g;
      bad += b;
      pending = data.right(keep);
      if (chunk.isEmpty()) break;
    }
    name = bad == 0 || bad * 4 <= good ? QStringLiteral("UTF-8") : DecodeText(sample).encoding;
  }
  const DecodedText head = DecodeText(sample, name);
  info_.encoding = head.encoding;
  info_.delimiter = options.delimiter.isNull() ? DetectDelimiter(head.text.left(1 << 16)) : options.delimiter;
  parser_ = CsvParser(info_.delimiter);
  QString decoderName = head.encoding;
  if (decoderName.compare(QLatin1String("GBK"), Qt::CaseInsensitive) == 0 ||
      decoderName.compare(QLatin1String("GB2312"), Qt::CaseInsensitive) == 0)
    decoderName = QStringLiteral("GB18030");
  decoder_ = QStringDecoder(decoderName.toLatin1().constData());
  if (!decoder_.isValid()) decoder_ = QStringDecoder(QStringConverter::Utf8);
  file_->seek(0);
  // The byte-order mark is no text.
  const QByteArray bom = file_->peek(3);
  if (bom.startsWith("\xEF\xBB\xBF") && head.encoding == QLatin1String("UTF-8")) file_->seek(3);
  else if ((bom.startsWith("\xFF\xFE") || bom.startsWith("\xFE\xFF")) && head.encoding.startsWith(QLatin1String("UTF-16")))
    file_->seek(2);
  return {};
}

bool TextFileReader::next(QStringList& record) {
  while (readyPos_ >= ready_.size()) {
    ready_.clear();
    readyPos_ = 0;
    if (done_) return false;
    const QByteArray chunk = file_->read(1 << 16);
    if (chunk.isEmpty()) {
      done_ = true;
      parser_.finish(ready_);
      info_.truncated = parser_.unterminated();
      // A value that never closes ran to the end of the file: that record is not whole.
      if (info_.truncated && !ready_.empty()) ready_.pop_back();
    } else {
      const QString text = decoder_.decode(chunk);
      info_.badBytes += int(text.count(QChar::ReplacementCharacter) + text.count(QChar(0xF8F5)));
      parser_.feed(text, ready_);
    }
  }
  record = std::move(ready_[readyPos_++]);
  return true;
}

std::vector<SourceColumn> TextColumns(const QStringList& header) {
  std::vector<SourceColumn> columns;
  QSet<QString> seen;
  for (qsizetype i = 0; i < header.size(); ++i) {
    QString name = header[i].trimmed();
    if (name.isEmpty() || seen.contains(name.toCaseFolded())) name = QStringLiteral("F%1").arg(i + 1);
    // A header may itself hold "F2": columns are mapped by name, so each name must be unique.
    for (int n = 2; seen.contains(name.toCaseFolded()); ++n) name = QStringLiteral("F%1_%2").arg(i + 1).arg(n);
    seen.insert(name.toCaseFolded());
    columns.push_back({name, ColumnKind::Text, 0});
  }
  return columns;
}

SourceTable ReadTextTable(const QByteArray& bytes, const QString& tableName) {
  return ReadTextTable(bytes, tableName, {}, nullptr);
}

SourceTable ReadTextTable(const QByteArray& bytes, const QString& tableName, const TextReadOptions& options,
                          TextReadInfo* info) {
  SourceTable table;
  table.name = tableName;
  const DecodedText decoded = DecodeText(bytes, options.encoding);
  const QChar delimiter = options.delimiter.isNull() ? DetectDelimiter(decoded.text) : options.delimiter;
  bool unterminated = false;
  std::vector<QStringList> records = ParseCsv(decoded.text, delimiter, &unterminated);
  // A value that never closes ran to the end of the file: that record is not whole.
  if (unterminated && records.size() > 1) records.pop_back();
  if (info) {
    info->encoding = decoded.encoding;
    info->badBytes = decoded.badBytes;
    info->delimiter = delimiter;
    info->truncated = unterminated;
  }
  if (records.empty()) return table;
  table.columns = TextColumns(records.front());
  const size_t width = table.columns.size();
  table.rows.reserve(records.size() - 1);
  for (size_t r = 1; r < records.size(); ++r) {
    std::vector<QVariant> row(width);
    const QStringList& rec = records[r];
    for (size_t c = 0; c < width && c < size_t(rec.size()); ++c)
      if (!rec[qsizetype(c)].isEmpty()) row[c] = rec[qsizetype(c)];
    table.rows.push_back(std::move(row));
  }
  return table;
}

EngineError ReadTextFile(const QString& path, SourceTable& out) { return ReadTextFile(path, out, {}, nullptr); }

EngineError ReadTextFile(const QString& path, SourceTable& out, const TextReadOptions& options, TextReadInfo* info) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return FileError(f, kEngineUnknownFormat);
  out = ReadTextTable(f.readAll(), QFileInfo(path).completeBaseName(), options, info);
  if (out.columns.empty()) return {kEngineUnknownFormat, QStringLiteral("no header row"), 0, ErrorCause::NotRecognised};
  return {};
}

static void appendField(QString& out, const QString& field) {
  const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
                           field.contains(u'\n') ||
                           (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
  if (!needsQuotes) {
    out += field;
    return;
  }
  out += u'"';
  QString doubled = field;
  out += doubled.replace(u'"', QStringLiteral("\"\""));
  out += u'"';
}

QByteArray WriteCsv(const QStringList& header, const std::vector<QStringList>& rows) {
  QString text;
  auto line = [&](const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
      if (i) text += u',';
      appendField(text, fields[i]);
    }
    text += QStringLiteral("\r\n");
  };
  line(header);
  for (const QStringList& r : rows) line(r);
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

static QByteArray CsvLine(const QStringList& fields) {
  QString text;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i) text += u',';
    appendField(text, fields[i]);
  }
  text += QStringLiteral("\r\n");
  return text.toUtf8();
}

EngineError CsvWriter::open(const QString& path, const QStringList& header) {
  file_.emplace(path);
  if (!file_->open(QIODevice::WriteOnly)) return FileError(*file_);
  file_->write("\xEF\xBB\xBF");
  return add(header);
}

EngineError CsvWriter::add(const QStringList& fields) {
  const QByteArray line = CsvLine(fields);
  if (file_->write(line) != line.size()) return FileError(*file_);
  return {};
}

EngineError CsvWriter::commit() {
  if (!file_->commit()) return FileError(*file_);
  return {};
}

void CsvWriter::cancel() {
  if (file_) file_->cancelWriting();
  file_.reset();
}

EngineError WriteTextFile(const QString& path, const QStringList& header,
                          const std::vector<QStringList>& rows) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return FileError(f);
  f.write(WriteCsv(header, rows));
  if (!f.commit()) return FileError(f);
  return {};
}

}  // namespace notes
