#!/usr/bin/env bash
# The layer check on small planted trees: each row is whether the check must accept or refuse
# the tree, then its files as path:text, separated by ';' (\n starts a new line in a text).
set -uo pipefail
check=$1
cases=(
  # Includes of a layer above.
  'refuse|platform/remote/x.cpp:#include "shell/main/TJX.h"'
  'refuse|server/x.cpp:#include "platform/remote/dataset.h"'
  'refuse|common/x.cpp:#include "server/backend.h"'
  'refuse|members/x.cpp:#include "sales/TJShangPinXiaoShou.h"'
  'refuse|members/x.cpp:#include "shell/main/TJX.h"'
  'accept|members/x.cpp:#include "sales/public/sale_chooser.h"'
  'accept|members/x.cpp:#include "kit/lists/paged_list.h"'
  'accept|shell/main/x.cpp:#include "platform/ui/services.h"'
  'refuse|kit/x.cpp:#include "shell/main/TJX.h"'
  'refuse|kit/x.cpp:#include "shell/print/printing.h"'
  'accept|kit/x.cpp:#include "kit/client_context.h"'
  'accept|shell/print/x.cpp:#include "kit/print_staging.h"'
  'accept|app/main.cpp:#include "members/register.h"'
  # Loops between folders: members and sales through their public headers (the password
  # dialog kept in sales), the main window and the login, and a loop through three folders.
  'refuse|members/points.cpp:#include "sales/public/TJMiMaYanZheng.h";sales/checkout.cpp:#include "members/public/ChaXunHuiYuan.h"'
  'accept|members/points.cpp:#include "kit/dialogs/TJMiMaYanZheng.h";sales/checkout.cpp:#include "members/public/ChaXunHuiYuan.h"'
  'refuse|shell/main/TJX.cpp:#include "shell/login/login_entry.h";shell/login/TTDengLu.cpp:#include "shell/main/TJX.h"'
  'accept|shell/main/TJX.cpp:#include "shell/login/TTDengLu.h";shell/login/TTDengLu.cpp:#include "shell/data/TTData.h"'
  'refuse|shell/main/w.cpp:#include "shell/lists/a.h";shell/lists/a.cpp:#include "shell/operators/b.h";shell/operators/b.cpp:#include "shell/main/TJX.h"'
  # A folder's own files and its sub-folders are not side by side.
  'accept|stock/register.cpp:#include "stock/taking/a.h";stock/taking/a.cpp:#include "stock/filters.h"'
  # The main window's members defined in another folder; a public header implemented by its folder.
  'refuse|shell/main/TJX.h:class TJX : public QMainWindow {;shell/rights/permissions.cpp:#include "shell/main/TJX.h"\nbool TJX::windowGranted(const QString& window) {'
  'refuse|shell/main/TJX.h:class TJX : public QMainWindow {;shell/login/idle_lock.cpp:#include "shell/main/TJX.h"\nvoid TJX::SQL_GoTimer() {'
  'accept|shell/main/TJX.h:class TJX : public QMainWindow {;shell/main/permissions.cpp:#include "shell/main/TJX.h"\nbool TJX::windowGranted(const QString& window) {'
  'accept|sales/public/posting.h:class CheckoutPosting {;sales/posting.cpp:#include "sales/public/posting.h"\nCheckoutPosting::CheckoutPosting() {'
  # A menu item whose window class has no file of its name.
  'refuse|shell/main/menu_commands.cpp:    {"N24", XiTong, "公司信息管理", "公司信息管理", K::ActivateOrDock, "", "TJGongSiXinXiGuanLi"},'
  'refuse|shell/main/menu_commands.cpp:    {"N24", XiTong, "公司信息管理", "公司信息管理", K::ActivateOrDock, "", "TJGongSiXinXiGuanLi"},;staff/TJGongSiXinXiGuanLi.cpp:int x'
  'accept|shell/main/menu_commands.cpp:    {"N24", XiTong, "公司信息管理", "公司信息管理", K::ActivateOrDock, "", "TJGongSiXinXiGuanLi"},;staff/TJGongSiXinXiGuanLi.cpp:int x;staff/TJGongSiXinXiGuanLi.h:class TJGongSiXinXiGuanLi : public QWidget {'
  'accept|shell/main/menu_commands.cpp:    {"N30", XiTong, "退出", "", K::Exit, "", ""},'
  # Record rows written by a server file other than server/business.cpp.
  'refuse|server/methods_stock.cpp:  p.insert("XSYW_KuCunBianDing_SJB", {{"BD_DanHao", text(n)}})'
  'refuse|server/methods_x.cpp:  db.execute("INSERT INTO CZY_CaoZuoYuanGongCaoZuoJiLu_SJB (JL_GongSiID) VALUES ($1)")'
  'accept|server/business.cpp:  p.insert("XSYW_KuCunBianDing_SJB", {{"BD_DanHao", text(n)}})'
  'accept|server/methods_stock.cpp:  p.read("XSYW_KuCunBianDing_SJB", "BD_DanHao", text(n), "BD_ID")'
  # A database named outside its backend.
  'refuse|server/http_server.cpp:  const bool sqlite = db->dialect() == sql::Dialect::SQLite;'
  'refuse|server/text_search.cpp:  if (d != sql::Dialect::Postgres) return out;'
  'accept|server/postgres/pg_backend.cpp:  schemaUpgrade(catalog, sql::Dialect::Postgres, stored);'
  'accept|server/text_search.cpp:  if (!sql::rulesOf(d).searchThroughTextTable) {'
)
failed=0
for row in "${cases[@]}"; do
  want=${row%%|*}
  tree=$(mktemp -d)
  IFS=';' read -r -a files <<<"${row#*|}"
  for f in "${files[@]}"; do
    path=${f%%:*}
    mkdir -p "$tree/$(dirname "$path")"
    printf '#include <vector>\n%b\n' "${f#*:}" >"$tree/$path"
  done
  if bash "$check" "$tree" >/dev/null; then got=accept; else got=refuse; fi
  rm -rf "$tree"
  if [ "$got" != "$want" ]; then
    echo "FAIL: ${row#*|}: wanted $want, got $got"
    failed=$((failed + 1))
  fi
done
echo "$(( ${#cases[@]} - failed )) passed, $failed failed"
[ $failed -eq 0 ]
