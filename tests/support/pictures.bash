# What the shell tests ask ImageMagick of a picture, in one place, asked so
# that the answer is what it reads and not a choice of its version. Sourced.

# How many pixels of the pictures A and B differ (by more than FUZZ, a
# share such as 0.5%, when given): the first number of compare's report
# (later versions add the share of the picture after it).
pixels_differing() {  # A B [FUZZ]
  compare -metric AE ${3:+-fuzz "$3"} "$1" "$2" null: 2>&1 | awk '{ print $1; exit }'
}

# The picture IN brought to WxH points, each taken at the middle of the
# pixels that show it (named, rather than left to the version's default).
sample_picture() {  # IN WxH OUT [MORE CONVERT OPTIONS...]
  convert "$1" -define sample:offset=50 -sample "$2!" "${@:4}" "$3"
}
