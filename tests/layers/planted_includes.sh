#!/usr/bin/env bash
# The layer check on a small planted tree: each row is a file, the include it plants and
# whether the check must refuse it.
set -uo pipefail
check=$1
cases=(
  "platform/remote/x.cpp|shell/main/TJX.h|refuse"
  "server/x.cpp|platform/remote/dataset.h|refuse"
  "common/x.cpp|server/backend.h|refuse"
  "members/x.cpp|sales/TJShangPinXiaoShou.h|refuse"
  "members/x.cpp|shell/main/TJX.h|refuse"
  "members/x.cpp|sales/public/sale_chooser.h|accept"
  "members/x.cpp|kit/paged_list.h|accept"
  "shell/main/x.cpp|platform/ui/services.h|accept"
  "kit/x.cpp|shell/main/TJX.h|refuse"
  "kit/x.cpp|shell/print/printing.h|refuse"
  "kit/x.cpp|kit/client_context.h|accept"
  "shell/print/x.cpp|kit/print_staging.h|accept"
  "app/main.cpp|members/register.h|accept"
)
failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r file inc want <<<"$row"
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include <vector>\n#include "%s"\n' "$inc" >"$tree/$file"
  if bash "$check" "$tree" >/dev/null; then got=accept; else got=refuse; fi
  rm -rf "$tree"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file including $inc: wanted $want, got $got"
    failed=$((failed + 1))
  fi
done
echo "$(( ${#cases[@]} - failed )) passed, $failed failed"
[ $failed -eq 0 ]
