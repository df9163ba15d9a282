#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include "notes/store/packer/Packer.h"

#include <zstd.h>

namespace notes {
namespace {

using orvik_test::ReadFileBytes;
using orvik_test::WriteFileBytes;

// Compressible but not trivially so, and larger than one read chunk.
QByteArray sampleBytes(int size) {
  QRandomGenerator gen(7);
  QByteArray b;
  b.reserve(size);
  while (b.size() < size) {
    b += "Contact " + QByteArray::number(gen.bounded(100000)) + " 王小明 13800138000;";
    if (gen.bounded(10) == 0) b += QByteArray(64, char(gen.bounded(256)));
  }
  b.resize(size);
  return b;
}

class PackerTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(PackerTest, RoundTripKeepsBytesHeaderAndReportsProgress) {
  const QByteArray data = sampleBytes(3 << 20);
  WriteFileBytes(path("book.db"), data);
  PackHeader h;
  h.encrypted = true;
  h.kdfIter = 12345;
  h.cipherPageSize = 8192;
  std::vector<int> seen;
  PackResult r = CompFile(path("book.Kp3"), path("book.db"), 9, h, [&](int p) { seen.push_back(p); });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(QFile(path("book.Kp3")).size(), data.size() / 2);

  seen.clear();
  QByteArray handedOver;  // what a caller may read before the file is written
  r = DecompFile(path("out.db"), path("book.Kp3"), [&](int p) { seen.push_back(p); },
                 [&](const PackHeader& header, const QByteArray& bytes) {
                   EXPECT_TRUE(header.encrypted);
                   handedOver = bytes;
                 });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(ReadFileBytes(path("out.db")), data);
  EXPECT_EQ(handedOver, data);
  EXPECT_TRUE(r.header.encrypted);
  EXPECT_EQ(r.header.kdfIter, 12345u);
  EXPECT_EQ(r.header.cipherPageSize, 8192u);
  EXPECT_EQ(r.header.unpackedSize, uint64_t(data.size()));
  EXPECT_EQ(seen.back(), 100);

  // Empty input packs and unpacks as well.
  WriteFileBytes(path("empty.db"), {});
  ASSERT_TRUE(CompFile(path("empty.Kp3"), path("empty.db"), 9, {}).ok);
  ASSERT_TRUE(DecompFile(path("empty.out"), path("empty.Kp3")).ok);
  EXPECT_EQ(QFile(path("empty.out")).size(), 0);
}

TEST_F(PackerTest, StandardZstdReadsTheDataFile) {
  const QString zstd = QStandardPaths::findExecutable(QStringLiteral("zstd"));
  if (zstd.isEmpty()) GTEST_SKIP() << "zstd not installed";
  const QByteArray data = sampleBytes(200000);
  WriteFileBytes(path("book.db"), data);
  ASSERT_TRUE(CompFile(path("book.Kp3"), path("book.db"), 9, {}).ok);
  QProcess p;
  p.start(zstd, {QStringLiteral("-d"), QStringLiteral("-q"), QStringLiteral("-c"), path("book.Kp3")});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(p.readAllStandardOutput(), data);
}

TEST_F(PackerTest, DamagedTruncatedOrForeignFilesLeaveNoOutput) {
  const QByteArray data = sampleBytes(300000);
  WriteFileBytes(path("book.db"), data);
  ASSERT_TRUE(CompFile(path("book.Kp3"), path("book.db"), 9, {}).ok);
  const QByteArray packed = ReadFileBytes(path("book.Kp3"));

  QByteArray flipped = packed;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
  QByteArray plainZstd;  // a zstd frame without our header
  plainZstd = packed.mid(36);
  // The header's unpacked size (offset 28) promising less, or more, than the frame holds.
  QByteArray smaller = packed, larger = packed;
  qToLittleEndian<quint64>(quint64(data.size() - 1000), smaller.data() + 28);
  qToLittleEndian<quint64>(quint64(data.size() + 1), larger.data() + 28);

  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", packed.left(36)},
      {"cut in the header", packed.left(20)},
      {"cut in the middle", packed.left(packed.size() / 2)},
      {"last byte missing", packed.left(packed.size() - 1)},
      {"flipped byte", flipped},
      {"trailing data", packed + "tail"},
      {"two frames", packed + packed.mid(36)},
      {"foreign text", QByteArray("just a text file\n").repeated(100)},
      {"plain zstd", plainZstd},
      {"header size too small", smaller},
      {"header size too large", larger},
  };
  // Unpacked in one pass in memory (small files) and a piece at a time (big ones).
  for (const qint64 onePassUpTo : {qint64(0), qint64(1)}) {
    SetOnePassUnpackLimit(onePassUpTo);
    for (const Case& c : cases) {
      SCOPED_TRACE(onePassUpTo);
      WriteFileBytes(path("bad.Kp3"), c.bytes);
      WriteFileBytes(path("out.db"), "stale content from before");
      const PackResult r = DecompFile(path("out.db"), path("bad.Kp3"));
      EXPECT_FALSE(r.ok) << c.name;
      EXPECT_FALSE(r.error.isEmpty()) << c.name;
      EXPECT_LT(QFile(path("out.db")).size(), 2) << c.name;
    }
    // The undamaged file still unpacks whole either way.
    ASSERT_TRUE(DecompFile(path("out.db"), path("book.Kp3")).ok);
    EXPECT_EQ(ReadFileBytes(path("out.db")), data);
  }
  SetOnePassUnpackLimit(0);
  EXPECT_FALSE(DecompFile(path("out.db"), path("missing.Kp3")).ok);
}

// A small file that unpacks to far more than it says, or more than any book holds (a zstd
// bomb), is refused without filling the folder: nothing is written for a size refused up front,
// and nothing is left beside the target either way.
TEST_F(PackerTest, AFileThatUnpacksToMoreThanABookWritesNothing) {
  const QByteArray zeros(64 << 20, '\0');
  auto frame = [&](bool statesSize) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, statesSize ? 1 : 0);
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    QByteArray out(int(ZSTD_compressBound(size_t(zeros.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress2(c, out.data(), size_t(out.size()), zeros.constData(), size_t(zeros.size()));
    ZSTD_freeCCtx(c);
    EXPECT_FALSE(ZSTD_isError(n));
    out.resize(qsizetype(n));
    return out;
  };
  auto packed = [](uint64_t claimed, const QByteArray& data) {
    PackHeader h;
    h.unpackedSize = claimed;
    return EncodePackHeader(h) + data;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    bool refusedUpFront;
  } cases[] = {
      {"claims more than a book holds", packed(kMaxUnpackedSize + 4096, frame(false)), true},
      {"frame states more than the header", packed(1 << 20, frame(true)), true},
      {"frame without a size holds more than the header", packed(1 << 20, frame(false)), false},
  };
  int writes = 0;
  SetFileFaultHook([&](FileOp op) {
    if (op == FileOp::Write) ++writes;
    return 0;
  });
  for (const qint64 onePassUpTo : {qint64(0), qint64(1)}) {
    SetOnePassUnpackLimit(onePassUpTo);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_LT(c.bytes.size(), 64 << 10);
      WriteFileBytes(path("bomb.Kp3"), c.bytes);
      writes = 0;
      const PackResult r = DecompFile(path("out.db"), path("bomb.Kp3"));
      EXPECT_FALSE(r.ok);
      // (A folder with less room than the claim refuses it as a full disk instead.)
      EXPECT_TRUE(r.cause == ErrorCause::Damaged || (c.refusedUpFront && r.cause == ErrorCause::DiskFull));
      if (c.refusedUpFront) {
        EXPECT_EQ(writes, 0);
      }
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bomb.Kp3")});
    }
  }
  SetOnePassUnpackLimit(0);
  SetFileFaultHook({});
}

// The unpack writes only into a scratch file it made itself: a file or a link someone put
// beside the target in a shared folder is never written through, nor left in place of the book.
TEST_F(PackerTest, UnpackingWritesThroughNoLinkBesideTheTarget) {
  const QByteArray data = sampleBytes(200000);
  WriteFileBytes(path("book.db"), data);
  ASSERT_TRUE(CompFile(path("book.Kp3"), path("book.db"), 3, {}).ok);
  WriteFileBytes(path("victim"), "someone else's file");
  ASSERT_EQ(::symlink(QFile::encodeName(path("victim")).constData(), QFile::encodeName(path("out.db.part")).constData()), 0);
  WriteFileBytes(path("out.db"), "");  // the name reserved for the output
  const PackResult r = DecompFile(path("out.db"), path("book.Kp3"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(ReadFileBytes(path("out.db")), data);
  EXPECT_FALSE(QFileInfo(path("out.db")).isSymLink());
  EXPECT_EQ(QFileInfo(path("out.db")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  EXPECT_EQ(ReadFileBytes(path("victim")), QByteArray("someone else's file"));
  // No scratch is left behind, on success or on failure.
  WriteFileBytes(path("bad.Kp3"), ReadFileBytes(path("book.Kp3")).left(5000));
  EXPECT_FALSE(DecompFile(path("out2.db"), path("bad.Kp3")).ok);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
            (QStringList{"bad.Kp3", "book.db", "book.Kp3", "out.db", "out.db.part", "victim"}));
}

// A name reserved for the output with mkstemps (an empty file only its owner may open) is what
// the working copy is unpacked into: it ends up holding the book, still for its owner only, and
// a damaged file leaves no part of a book at it, in one pass or piece by piece.
TEST_F(PackerTest, UnpackingIntoAReservedNameKeepsItPrivateAndLeavesNothingOnFailure) {
  const QByteArray data = sampleBytes(300000);
  WriteFileBytes(path("book.db"), data);
  ASSERT_TRUE(CompFile(path("book.Kp3"), path("book.db"), 3, {}).ok);
  WriteFileBytes(path("cut.Kp3"), ReadFileBytes(path("book.Kp3")).left(QFile(path("book.Kp3")).size() - 100));
  const auto reserve = [this] {
    QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("~wcXXXXXX.tmp")));
    const int fd = ::mkstemps(name.data(), 4);
    EXPECT_GE(fd, 0);
    ::close(fd);
    return QFile::decodeName(name);
  };
  for (const qint64 onePassUpTo : {qint64(0), qint64(1)}) {
    SCOPED_TRACE(onePassUpTo);
    SetOnePassUnpackLimit(onePassUpTo);
    const QString good = reserve();
    ASSERT_TRUE(DecompFile(good, path("book.Kp3")).ok);
    EXPECT_EQ(ReadFileBytes(good), data);
    EXPECT_EQ(QFileInfo(good).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther),
              0);
    const QString bad = reserve();
    EXPECT_FALSE(DecompFile(bad, path("cut.Kp3")).ok);
    EXPECT_LT(QFile(bad).size(), 2);
    QFile::remove(good);
    QFile::remove(bad);
  }
  SetOnePassUnpackLimit(0);
  // Nothing else was left beside them.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
            (QStringList{"book.db", "book.Kp3", "cut.Kp3"}));
}

TEST_F(PackerTest, FailedPackLeavesTheOldFileAlone) {
  WriteFileBytes(path("old.Kp3"), "the old book");
  // Missing input.
  EXPECT_FALSE(CompFile(path("old.Kp3"), path("missing.db"), 9, {}).ok);
  EXPECT_EQ(ReadFileBytes(path("old.Kp3")), QByteArray("the old book"));
  // A folder that cannot be written.
  WriteFileBytes(path("in.db"), sampleBytes(1000));
  const PackResult r = CompFile(path("no/such/folder/x.Kp3"), path("in.db"), 9, {});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
}

}  // namespace
}  // namespace notes
