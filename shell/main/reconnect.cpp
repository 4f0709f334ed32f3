// The reconnection family of the main window: GO_Data before data work, GengXin_Data with
// its one-shot background reconnect TiShiChuShi after a failed data access, SW_GengXin and
// the status-bar button "更新数据", and SJ_GongNengPeiZhi, which applies the settings row
// to the list settings after sign-in. A failed reconnection never raises to the caller.
#include <QLabel>
#include <QTimer>

#include <exception>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"

namespace {

// Connects SQLConnection1 again; false (and nothing thrown) when the server cannot be reached.
bool reconnect() {
  TData->SQLConnection1.Close();
  try {
    TData->SQLConnection1.Open();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void TJX::GO_Data() {
  if (DataShiJian <= 180) {
    DataShiJian = 0;
    return;
  }
  if (!TData) return;
  try {
    TData->SQLConnection1.Close();
  } catch (const std::exception&) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("数据连接失败，请确定数据连接或与管理员联系"));
    return;
  }
  if (reconnect())
    DataShiJian = 0;
  else
    jx::ui::warning(this, jx::kit::kHello, connectionFailedText());  // the counter stays: the next call retries
}

void TJX::GengXin_Data() {
  TiShiChuShi->start();
  jx::ui::warning(this, jx::kit::kHello, QStringLiteral("正在连接数据中，请等待......\n或请更新数据。"));
}

void TJX::TiShiChuShiTimer() {
  TiShiChuShi->stop();
  if (!TData) return;
  TData->SQLConnection1.Close();
  Label2->clear();
  if (!reconnect()) Label2->setText(QStringLiteral("系统提示：正在连接数据中，请等待......，或请更新数据。"));
}

void TJX::SW_GengXin() {
  if (!TData) return;
  if (reconnect())
    DataShiJian = 0;
  else
    jx::ui::warning(this, jx::kit::kHello, connectionFailedText());
}

void TJX::SpeedButton2Click() { SW_GengXin(); }

// A page size that is not a whole number above 0 (an empty or zero box saved in the basic
// settings) would leave the lists dividing by zero; they get the default 20 instead.
void TJX::SJ_GongNengPeiZhiClick() {
  if (!TData) return;
  auto& row = TData->SQLIP;
  if (!row.Active()) {
    try {
      row.SQL = QStringLiteral("select top 1 * from FL_XiTongPeiZhi_SJB");
      row.Open();
    } catch (const std::exception& e) {
      jx::kit::reportFailure(this, {}, e);
    }
  }
  const QString pageSize = row.AsString("I_ShuLiang").trimmed();
  bool ok = false;
  const int n = pageSize.toInt(&ok);
  Xing_shu = ok && n > 0 ? n : 20;
  DaYin = pageSize;
  XianShi = row.AsString("C_PeiZhi1");
  ZuiDaXianShi = 501;
  YanChi = 300;
}
