#!/bin/sh
# The parts that each deliverable must carry or leave out, read off the plug-in
# library's symbol table: both libraries carry the plan chart whole (the control, its
# columns and their dialog, and its palette registration); the 32-bit library carries the
# extra controls, whole, and none of the file containers (zip helpers, file header and
# packed container, project streams to a file); the 64-bit library carries no extra
# control, and the file containers, the zip helpers among them.
#   library_parts_test.sh LIBRARY 32|64
set -eu
symbols=$(nm -C "$1")
failed=0
check() {  # check PRESENT|ABSENT NAME
  if printf '%s\n' "$symbols" | grep -q "$2"; then found=PRESENT; else found=ABSENT; fi
  if [ "$found" != "$1" ]; then
    echo "$2: expected $1 in the $bits-bit library, found $found"
    failed=$((failed + 1))
  fi
}
bits=$2
for part in QV::TPlan:: QV::TRows:: QV::TLinks:: QV::TColumns:: QV::TColumnDialog:: Tplan::Register; do
  check PRESENT "$part"
done
if [ "$bits" = 32 ]; then extra=PRESENT; else extra=ABSENT; fi
for control in QV_GroupBox:: QV_check_group:: QV_label_group:: QV_sum_panel::; do check $extra "$control"; done
if [ "$bits" = 32 ]; then containers=ABSENT; else containers=PRESENT; fi
for container in Zip_File:: Zip_Write_File:: FileOQFReader:: FileOQFWriter:: mmsm_zip xml_open_file_for_qvzip_save \
  xml_read_tree_from_qvzip test_qv_header; do
  check $containers "$container"
done
if [ "$failed" -ne 0 ]; then
  echo "0 passed, $failed failed"
  exit 1
fi
echo "1 passed, 0 failed"
