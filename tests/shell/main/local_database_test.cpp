// The local SQLite files: creation with owner-only permissions, the settings-row behaviour
// the windows rely on (edit of an empty table adds the row, booleans as "True"/"False",
// "select top"), transactions, and refusing foreign or unreadable files without touching them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <unistd.h>

#include "platform/localdb/local_database.h"

using jx::localdb::LocalDatabase;
using jx::localdb::LocalQuery;
using jx::localdb::LocalTable;

namespace {

// One table with four columns; the tests use C_PeiZhi1 as the boolean column (true reads back
// "True") and I_ShuLiang as a column that reads "" when unset.
const std::vector<LocalTable> kTables{{"FL_XiTongPeiZhi_SJB",
                                       {"C_IP", "C_BiaoTi", "C_PeiZhi1", "I_ShuLiang"},
                                       {"C_PeiZhi1"},
                                       {"I_ShuLiang"}}};

// Returns an empty array when the file cannot be opened.
QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

}  // namespace

TEST(LocalDatabase, CreatesOwnerOnlyFileAndSettingsRowThroughEdit) {
  QTemporaryDir dir;
  // The Data subfolder does not exist yet; open creates it along with the file.
  const QString path = dir.filePath("Data/Bdata.sqlite");
  LocalDatabase db;
  db.open(path, kTables);
  // No read or write bit for the group or others may remain.
  EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther),
            QFileDevice::Permissions());

  LocalQuery q(db);
  // The "select top" form is accepted; on an empty table every column reads "".
  q.SQL = "select top 1 * from FL_XiTongPeiZhi_SJB";
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.AsString("C_BiaoTi"), "");
  db.beginTransaction();
  // Edit on an empty result adds the row when Post runs; the lower-case "c_peizhi1" shows that
  // column names match without regard to case.
  q.Edit();  // no row yet: the edit adds it
  q.SetValue("C_BiaoTi", "新店");
  q.SetValue("c_peizhi1", true);
  q.SetValue("I_ShuLiang", "30");
  q.Post();
  db.commit();

  q.Close();
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.AsString("C_BiaoTi"), "新店");
  EXPECT_EQ(q.AsString("C_PeiZhi1"), "True");
  EXPECT_EQ(q.AsString("I_ShuLiang"), "30");

  db.beginTransaction();
  q.Edit();
  q.SetValue("C_PeiZhi1", false);
  q.SetValue("I_ShuLiang", "");
  q.Post();
  // The rollback undoes the second edit, so the committed values "True" and "30" remain.
  db.rollback();
  q.Close();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.AsString("C_PeiZhi1"), "True") << "the rollback keeps the row";
  EXPECT_EQ(q.AsString("I_ShuLiang"), "30");
}

TEST(LocalDatabase, TopAndParametersSelectTheRightRows) {
  QTemporaryDir dir;
  LocalDatabase db;
  db.open(dir.filePath("x.sqlite"), kTables);
  for (const char* ip : {"a", "b", "c"}) db.execute("insert into FL_XiTongPeiZhi_SJB(C_IP) values(:ip)", {ip});
  LocalQuery q(db);
  // With a = "a" excluded and top 2, the rows are b then c; past the end Eof holds and columns
  // read "".
  q.SQL = "select top 2 C_IP from FL_XiTongPeiZhi_SJB where C_IP<>:x";
  q.Params = {"a"};
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.AsString("C_IP"), "b");
  q.Next();
  EXPECT_EQ(q.AsString("C_IP"), "c");
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.AsString("C_IP"), "");
}

TEST(LocalDatabase, ReopeningAnOlderFileAddsMissingColumnsAndKeepsRows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("b.sqlite");
  {
    LocalDatabase db;
    // An older file holding only C_IP and one row.
    db.open(path, {{"FL_XiTongPeiZhi_SJB", {"C_IP"}, {}, {}}});
    db.execute("insert into FL_XiTongPeiZhi_SJB(C_IP) values('10.0.0.1')");
  }
  LocalDatabase db;
  // Reopening with the full table list adds the missing columns, keeps the row, and the new
  // I_ShuLiang reads "".
  db.open(path, kTables);
  LocalQuery q(db);
  q.SQL = "select * from FL_XiTongPeiZhi_SJB";
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.AsString("C_IP"), "10.0.0.1");
  EXPECT_EQ(q.AsString("I_ShuLiang"), "");
}

TEST(LocalDatabase, ForeignOrUnreadableFilesAreRefusedNamedAndLeftAlone) {
  QTemporaryDir dir;
  const QString foreign = dir.filePath("Bdata.sqlite");
  {
    QFile f(foreign);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("this is not a database, but somebody's notes\n").repeated(200));
  }
  const QByteArray before = readAll(foreign);
  LocalDatabase db;
  try {
    // The error must name the file by its native path; the database stays closed and the file's
    // bytes are unchanged.
    db.open(foreign, kTables);
    FAIL() << "a foreign file opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QDir::toNativeSeparators(foreign)), -1) << e.what();
  }
  EXPECT_FALSE(db.isOpen());
  EXPECT_EQ(readAll(foreign), before);

  if (::geteuid() != 0) {  // root reads any file
    const QString locked = dir.filePath("LSsjdb.sqlite");
    LocalDatabase ok;
    ok.open(locked, kTables);
    ok.close();
    // With every permission removed, reopening the file it created itself throws.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    EXPECT_THROW(ok.open(locked, kTables), std::runtime_error);
    // The owner's read and write bits are restored afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}
