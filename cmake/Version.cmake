# The client's version and build number, and its display name: one place for the project, the
# Windows version resource and the separately built Windows checks (tests/windows).
set(VELMORA_VERSION 1.1.0)
set(VELMORA_BUILD_NUMBER 110)
set(VELMORA_DISPLAY_NAME "Velmora加速器")
