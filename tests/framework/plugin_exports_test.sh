#!/bin/sh
# The plug-in library exports exactly its ten entry points and nothing else.
set -eu
expected="get_api_verion get_plugin_info on_drag_enter on_drag_over on_drop on_gui_colors_change on_model_load_v2 on_model_save_v2 on_plugin_load on_plugin_unload"
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exports differ:"
  echo "  expected: $expected"
  echo "  actual:   $actual"
  exit 1
fi
echo "1 passed, 0 failed"
