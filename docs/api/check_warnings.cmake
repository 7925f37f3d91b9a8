# Fails the docs target on an exported function without a comment and on a malformed comment.
# Undocumented data members and constants are left to the reader of the header.
file(STRINGS ${WARNINGS} _lines)
set(_faults "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "\\((function|friend)\\).* is not documented" OR
     (_line MATCHES "(warning|error):" AND NOT _line MATCHES "is not documented"))
    string(APPEND _faults "${_line}\n")
  endif()
endforeach()
if(_faults)
  message(FATAL_ERROR "The API reference has faults (every exported function needs a comment):\n${_faults}")
endif()
