# LUMEN_RELEASE_DATE (YYYY-MM-DD), the day PROJECT_VERSION was released, in the forms that the
# installed files and the packages need:
#   LUMEN_RELEASE_EPOCH    its midnight UTC in seconds since 1970, a SOURCE_DATE_EPOCH
#   LUMEN_RELEASE_MONTH    "December 2026", as the manual pages' headers show it
#   LUMEN_RELEASE_RFC2822  "Tue, 15 Dec 2026 00:00:00 +0000", as a Debian changelog has it
if(NOT LUMEN_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-0?([0-9]+)-0?([0-9]+)$")
  message(FATAL_ERROR "LUMEN_RELEASE_DATE is '${LUMEN_RELEASE_DATE}', not YYYY-MM-DD")
endif()
set(_year ${CMAKE_MATCH_1})
set(_month ${CMAKE_MATCH_2})
set(_day ${CMAKE_MATCH_3})
# Count the year from March, so that a leap day comes last and the days before a month follow
# one formula; 719468 is the count of 1970-01-01.
if(_month LESS_EQUAL 2)
  math(EXPR _year "${_year} - 1")
  math(EXPR _month "${_month} + 9")
else()
  math(EXPR _month "${_month} - 3")
endif()
math(EXPR LUMEN_RELEASE_EPOCH "(${_year} * 365 + ${_year} / 4 - ${_year} / 100 + ${_year} / 400 \
  + (153 * ${_month} + 2) / 5 + ${_day} - 1 - 719468) * 86400")

# string(TIMESTAMP) formats SOURCE_DATE_EPOCH where it is set.
set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${LUMEN_RELEASE_EPOCH})
string(TIMESTAMP _round_trip "%Y-%m-%d" UTC)
string(TIMESTAMP LUMEN_RELEASE_MONTH "%B %Y" UTC)
string(TIMESTAMP LUMEN_RELEASE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")
if(NOT _round_trip STREQUAL LUMEN_RELEASE_DATE)
  message(FATAL_ERROR "LUMEN_RELEASE_DATE '${LUMEN_RELEASE_DATE}' is not a day of the calendar")
endif()
