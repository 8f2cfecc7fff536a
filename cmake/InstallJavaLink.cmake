# Install step: links <prefix>/${TC_TOOLS_DIR}/jre to the system Java runtime's home
# ${TC_JAVA_HOME}. The link is relative when both lie in one top-level folder (a /usr
# install reaching /usr/lib/jvm, as Debian asks), absolute otherwise, so that an
# install into any other prefix still reaches the system runtime.
set(tools "${CMAKE_INSTALL_PREFIX}/${TC_TOOLS_DIR}")
string(REGEX MATCH "^/[^/]+/" home_top "${TC_JAVA_HOME}")
string(REGEX MATCH "^/[^/]+/" tools_top "${tools}/")
set(target "${TC_JAVA_HOME}")
if(home_top STREQUAL tools_top)
    file(RELATIVE_PATH target "${tools}" "${TC_JAVA_HOME}")
endif()
message(STATUS "Installing: $ENV{DESTDIR}${tools}/jre -> ${target}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${tools}")
file(REMOVE "$ENV{DESTDIR}${tools}/jre")
file(CREATE_LINK "${target}" "$ENV{DESTDIR}${tools}/jre" SYMBOLIC)
