#include "tools/sample/SampleBook.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include "notes/shell/LegacyText.h"
#include "notes/store/DataFile.h"
#include "notes/store/Records.h"

namespace notes {
namespace {

const QStringList& split(const char* text) {
  static thread_local QHash<const char*, QStringList> cache;
  auto it = cache.find(text);
  if (it == cache.end()) it = cache.insert(text, QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts));
  return *it;
}

const char* kSurnames =
    "王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 胡 朱 高 林 何 郭 马 罗 梁 宋 郑 谢 韩 唐 冯 于 董 萧 程 曹 袁 邓 "
    "许 傅 沈 曾 彭 吕 欧阳 司马 诸葛";
const char* kGiven =
    "伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀 霞 平 刚 桂 英 华 玉 兰 文 辉 建 国 志 红 海 燕 "
    "婷 雪 颖 宇 浩 鑫 晨 欣 怡 思 佳 嘉 梓 子 涵 轩 睿 博";
const char* kFirst =
    "James Mary John Patricia Robert Jennifer Michael Linda David Elizabeth William Susan Richard Jessica "
    "Thomas Sarah Daniel Karen Matthew Nancy Anthony Lisa Mark Emma Paul Sophie Andrew Chloe Lukas "
    "Hannah Élodie Björn Zoë Søren Inés Mateo Chiara Luca Aiko Kenji Minh Anh";
const char* kLast =
    "Smith Johnson Williams Brown Jones Miller Davis Wilson Anderson Taylor Thomas Moore Martin Jackson "
    "Thompson White Harris Clark Lewis Walker Müller Schmidt Dubois Lefèvre García Martínez Rossi "
    "Bianchi Nguyen Tanaka Kowalski Novák Jensen O'Brien";
const char* kGroups = "家人 同事 朋友 同学 客户";
const char* kCompanies =
    "华星科技有限公司 东方电子集团 明远贸易公司 蓝海软件股份有限公司 长城建设集团 北辰物流 "
    "Acme-Corporation Globex-Ltd Initech-GmbH Umbrella-Trading Northwind-Traders";
const char* kDepartments = "研发部 市场部 财务部 人事部 销售部 客服中心 Engineering Sales Finance Support";
const char* kPositions = "经理 工程师 主管 助理 总监 顾问 Manager Engineer Director Consultant";
const char* kCities =
    "北京市海淀区 上海市徐汇区 广州市天河区 深圳市南山区 杭州市西湖区 成都市武侯区 南京市鼓楼区 武汉市洪山区";
const char* kStreets = "中关村大街 漕溪北路 天河路 科技园南路 文三路 人民南路 中山路 珞喻路";
const char* kTowns = "Springfield Rivertown Lakeside Oakridge Maplewood Hillcrest Fairview Brookfield";
const char* kNotes =
    "大学同学，喜欢打篮球。 生日记得发祝福。 2019年在展会上认识。 孩子和我们家的同岁。 "
    "Met at the 2018 conference. Prefers e-mail to phone. Allergic to peanuts. Plays the cello.";

QString pick(QRandomGenerator& g, const char* list) {
  const QStringList& l = split(list);
  return l.at(int(g.bounded(uint32_t(l.size()))));
}

QString digits(QRandomGenerator& g, int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += QChar(u'0' + int(g.bounded(10u)));
  return s;
}

QString asciiFold(const QString& s) {
  QString d = s.normalized(QString::NormalizationForm_D);
  QString out;
  for (QChar c : d) {
    if (c.unicode() < 0x80 && (c.isLetterOrNumber())) out += c.toLower();
  }
  return out;
}

RecordData makeRecord(QRandomGenerator& g, int index) {
  RecordData r;
  const bool chinese = g.bounded(100u) < 60;
  QString name, nick, initials, mailName;
  if (chinese) {
    name = pick(g, kSurnames) + pick(g, kGiven);
    if (g.bounded(2u)) name += pick(g, kGiven);
    if (g.bounded(100u) < 40)
      nick = (g.bounded(2u) ? QStringLiteral("小") : QStringLiteral("阿")) + name.right(1);
    for (int i = 0; i < name.size(); ++i) initials += QChar(u'A' + int(g.bounded(26u)));
    mailName = QStringLiteral("user%1").arg(index);
  } else {
    const QString first = pick(g, kFirst), last = pick(g, kLast);
    name = first + u' ' + last;
    if (g.bounded(100u) < 40) nick = first.left(3);
    initials = QString(first.at(0)) + last.at(0);
    mailName = asciiFold(first) + u'.' + asciiFold(last);
  }
  r.fields[1] = nick;
  r.fields[2] = pick(g, kGroups);
  r.fields[3] = name;
  r.fields[4] = g.bounded(2u) ? QStringLiteral("男性 (Male)") : QStringLiteral("女性 (Female)");
  r.fields[5] = QStringLiteral("%1-%2-%3")
                    .arg(1940 + int(g.bounded(65u)))
                    .arg(1 + int(g.bounded(12u)), 2, 10, QLatin1Char('0'))
                    .arg(1 + int(g.bounded(28u)), 2, 10, QLatin1Char('0'));
  r.fields[6] = initials.toUpper();
  r.fields[7] = pick(g, kCompanies).replace(u'-', u' ');
  r.fields[8] = pick(g, kDepartments);
  r.fields[9] = pick(g, kPositions);
  r.fields[10] = QStringLiteral("0%1-%2").arg(10 + int(g.bounded(90u))).arg(digits(g, 8));
  if (g.bounded(3u) == 0)
    r.fields[11] = QStringLiteral("0%1-%2").arg(10 + int(g.bounded(90u))).arg(digits(g, 8));
  r.fields[12] =
      chinese
          ? pick(g, kCities) + pick(g, kStreets) + QString::number(1 + g.bounded(300u)) + QStringLiteral("号")
          : QStringLiteral("%1 %2 Street, %3").arg(1 + g.bounded(999u)).arg(pick(g, kLast), pick(g, kTowns));
  if (g.bounded(2u)) r.fields[13] = chinese ? pick(g, kSurnames) + pick(g, kGiven) : pick(g, kFirst);
  r.fields[14] = digits(g, 8);
  r.fields[15] = chinese ? digits(g, 6) : digits(g, 5);
  if (g.bounded(2u)) r.fields[16] = QString::number(10000 + g.bounded(900000000u));
  r.fields[17] = QStringLiteral("1%1%2").arg(3 + int(g.bounded(7u))).arg(digits(g, 9));
  if (g.bounded(10u) == 0) r.fields[18] = digits(g, 7);
  if (g.bounded(5u) == 0) r.fields[19] = QString::number(100000 + g.bounded(90000000u));
  r.fields[20] =
      mailName + QStringLiteral("@example.") + (chinese ? QStringLiteral("cn") : QStringLiteral("com"));
  if (g.bounded(4u) == 0) r.fields[21] = QStringLiteral("http://www.example.org/~") + mailName;
  if (g.bounded(3u) == 0) r.fields[22] = pick(g, kNotes) + u' ' + pick(g, kNotes);
  return r;
}

}  // namespace

QByteArray SamplePhoto(uint32_t seed, int width, int height) {
  QRandomGenerator g(seed);
  QImage img(width, height, QImage::Format_RGB32);
  auto colour = [&](int lo, int hi) {
    return QColor(lo + int(g.bounded(uint32_t(hi - lo))), lo + int(g.bounded(uint32_t(hi - lo))),
                  lo + int(g.bounded(uint32_t(hi - lo))));
  };
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height);
    bg.setColorAt(0, colour(150, 250));
    bg.setColorAt(1, colour(60, 160));
    p.fillRect(img.rect(), bg);
    const QColor skin =
        QColor::fromHsv(int(20 + g.bounded(15u)), int(60 + g.bounded(90u)), int(150 + g.bounded(100u)));
    // Shoulders, neck, head and hair.
    p.setPen(Qt::NoPen);
    p.setBrush(colour(20, 200));
    p.drawEllipse(QRectF(width * 0.05, height * 0.70, width * 0.90, height * 0.60));
    p.setBrush(skin.darker(110));
    p.drawRect(QRectF(width * 0.42, height * 0.52, width * 0.16, height * 0.22));
    p.setBrush(skin);
    p.drawEllipse(QRectF(width * 0.28, height * 0.18, width * 0.44, height * 0.42));
    p.setBrush(colour(10, 110));
    QPainterPath hair;
    hair.moveTo(width * 0.27, height * 0.36);
    hair.cubicTo(width * 0.25, height * 0.08, width * 0.75, height * 0.08, width * 0.73, height * 0.36);
    hair.cubicTo(width * 0.66, height * 0.22, width * 0.36, height * 0.22, width * 0.27, height * 0.36);
    p.drawPath(hair);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPointF(width * 0.42, height * 0.37), width * 0.03, height * 0.02);
    p.drawEllipse(QPointF(width * 0.58, height * 0.37), width * 0.03, height * 0.02);
    p.setPen(QPen(skin.darker(150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(width * 0.42, height * 0.42, width * 0.16, height * 0.08), 200 * 16, 140 * 16);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "JPG", 85);
  return bytes;
}

EngineError FillSampleBook(Book& book, const FieldLayout& layout, const SampleOptions& options) {
  QRandomGenerator g(options.seed);
  Database& db = book.db();
  EngineError e = SaveValueList(db, 2, QStringList(split(kGroups)).join(u'|'));
  if (e) return e;
  if ((e = SaveValueList(db, 9, QStringList(split(kPositions)).join(u'|')))) return e;
  Transaction t(db);
  if ((e = t.error())) return e;
  RecordWriter writer(db, layout);
  // Two records may not share a list text. Texts are compared as stored: trimmed and cut to
  // their fields' lengths, without regard to case.
  QSet<QString> listTexts;
  QHash<QString, int> nextNumber;  // per name and nickname: the next number to try
  auto stored = [&](const QString& text, int field) { return TrimAndCut(text, layout.FieldLengths[field]); };
  for (int i = 0; i < options.records; ++i) {
    RecordData r = makeRecord(g, i);
    r.fields[3] = stored(r.fields[3], 3);
    r.fields[1] = stored(r.fields[1], 1);
    QString key = ListText(r.fields[3], r.fields[1]).toCaseFolded();
    if (listTexts.contains(key)) {
      // A number after the nickname tells them apart; the nickname gives way to fit it.
      const QString base = r.fields[1];
      int& n = nextNumber[key];
      if (n < 2) n = 2;
      do {
        const QString number = QString::number(n++);
        r.fields[1] = LegacyByteCut(base, layout.FieldLengths[1] - int(number.size())) + number;
        key = ListText(r.fields[3], r.fields[1]).toCaseFolded();
      } while (listTexts.contains(key));
    }
    listTexts.insert(key);
    if (int(g.bounded(100u)) < options.photoPercent) r.photo = SamplePhoto(options.seed + uint32_t(i));
    if ((e = writer.write(r))) return e;
  }
  return t.commit();
}

SaveResult WriteSampleBook(const QString& path, const SampleOptions& options) {
  const FieldLayout layout = DefaultLayout(BuiltinLanguage::Simplified);
  Book book;
  SaveResult r;
  EngineError e = book.create(layout);
  if (e.ok()) e = FillSampleBook(book, layout, options);
  if (e) {
    r.error = e.text;
    return r;
  }
  return book.save(WithDataFileExtension(path));
}

}  // namespace notes
