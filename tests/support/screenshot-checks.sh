# Shared by the screenshot checks: measures regions of a PNG and prints
# what it measured. Source it after setting `file`; `status` ends up 1 when
# any expectation failed. Needs ImageMagick.
if [ ! -s "$file" ]; then
  echo "$(basename "$0"): $file is missing or empty" >&2
  exit 1
fi
read -r width height < <(identify -format "%w %h\n" "$file" | head -n 1)
if [ "$width" -lt 64 ] || [ "$height" -lt 64 ]; then
  echo "check-screenshot: $file is only ${width}x${height}" >&2
  exit 1
fi

# Mean colour (0..1 per channel) of a region given as fractions of the picture.
mean() {  # x0 y0 x1 y1
  local x=$(awk -v f="$1" -v w="$width" 'BEGIN { printf "%d", f * w }')
  local y=$(awk -v f="$2" -v h="$height" 'BEGIN { printf "%d", f * h }')
  local w=$(awk -v a="$1" -v b="$3" -v w="$width" 'BEGIN { printf "%d", (b - a) * w }')
  local h=$(awk -v a="$2" -v b="$4" -v h="$height" 'BEGIN { printf "%d", (b - a) * h }')
  convert "$file" -alpha off -crop "${w}x${h}+${x}+${y}" +repage -scale '1x1!' -format "%[fx:r] %[fx:g] %[fx:b]\n" info:
}

# Hue (degrees), saturation and value of an r g b triple.
hsv() {
  awk -v r="$1" -v g="$2" -v b="$3" 'BEGIN {
    max = r; if (g > max) max = g; if (b > max) max = b
    min = r; if (g < min) min = g; if (b < min) min = b
    d = max - min; h = 0
    if (d > 0) {
      if (max == r) h = 60 * ((g - b) / d); else if (max == g) h = 60 * ((b - r) / d + 2); else h = 60 * ((r - g) / d + 4)
      if (h < 0) h += 360
    }
    printf "%.0f %.2f %.2f\n", h, (max > 0 ? d / max : 0), max
  }'
}

status=0
expect() {  # name region... hueMin hueMax satMin valueMin
  local name=$1 x0=$2 y0=$3 x1=$4 y1=$5 hmin=$6 hmax=$7 smin=$8 vmin=$9
  read -r r g b < <(mean "$x0" "$y0" "$x1" "$y1")
  read -r h s v < <(hsv "$r" "$g" "$b")
  local ok=$(awk -v h="$h" -v s="$s" -v v="$v" -v a="$hmin" -v z="$hmax" -v sm="$smin" -v vm="$vmin" \
    'BEGIN { print (h >= a && h <= z && s >= sm && v >= vm) ? "ok" : "FAIL" }')
  echo "$name: mean rgb ($r, $g, $b), hue $h, saturation $s, value $v; expected hue $hmin..$hmax, saturation >= $smin, value >= $vmin: $ok"
  [ "$ok" = ok ] || status=1
}

# Hue, saturation and value each within bounds.
expect_within() {  # name x0 y0 x1 y1 hueMin hueMax satMin satMax valueMin valueMax
  read -r r g b < <(mean "$2" "$3" "$4" "$5")
  read -r h s v < <(hsv "$r" "$g" "$b")
  local ok=$(awk -v h="$h" -v s="$s" -v v="$v" -v a="$6" -v z="$7" -v sl="$8" -v sh="$9" -v vl="${10}" -v vh="${11}" \
    'BEGIN { print (h >= a && h <= z && s >= sl && s <= sh && v >= vl && v <= vh) ? "ok" : "FAIL" }')
  echo "$1: mean rgb ($r, $g, $b), hue $h, saturation $s, value $v; expected hue $6..$7, saturation $8..$9, value ${10}..${11}: $ok"
  [ "$ok" = ok ] || status=1
}

# The grey-level spread of a region: text and edges make it large.
expect_detail() {  # name x0 y0 x1 y1 minSpread
  local name=$1
  local x=$(awk -v f="$2" -v w="$width" 'BEGIN { printf "%d", f * w }')
  local y=$(awk -v f="$3" -v h="$height" 'BEGIN { printf "%d", f * h }')
  local w=$(awk -v a="$2" -v b="$4" -v w="$width" 'BEGIN { printf "%d", (b - a) * w }')
  local h=$(awk -v a="$3" -v b="$5" -v h="$height" 'BEGIN { printf "%d", (b - a) * h }')
  local spread=$(convert "$file" -alpha off -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray \
    -format "%[fx:standard_deviation]" info:)
  local ok=$(awk -v d="$spread" -v m="$6" 'BEGIN { print (d >= m) ? "ok" : "FAIL" }')
  echo "$name: grey standard deviation $spread; expected >= $6: $ok"
  [ "$ok" = ok ] || status=1
}

# A dark region (an interface box): its value at most maxValue.
expect_dark() {  # name x0 y0 x1 y1 maxValue
  read -r r g b < <(mean "$2" "$3" "$4" "$5")
  read -r h s v < <(hsv "$r" "$g" "$b")
  local ok=$(awk -v v="$v" -v m="$6" 'BEGIN { print (v <= m) ? "ok" : "FAIL" }')
  echo "$1: mean rgb ($r, $g, $b), value $v; expected <= $6: $ok"
  [ "$ok" = ok ] || status=1
}
