; The Windows installer (Inno Setup 6): installs the client for the current user only, without
; administrator rights, and on removal switches the system proxy off, so an uninstalled client never
; leaves Windows pointing at its dead local proxy.
;   iscc /DPackageDir=<cmake install prefix> /DAppVersion=1.1.0 /DAppBuild=110 /O<output folder> velmora.iss
; PackageDir is what `cmake --install` produced (torvik.exe, app.dll, the Qt runtime, libXray.dll, data\).

#ifndef PackageDir
  #error Pass /DPackageDir=<the cmake install prefix>
#endif
#ifndef AppVersion
  #define AppVersion "1.1.0"
#endif
#ifndef AppBuild
  #define AppBuild "110"
#endif
#define AppName "Velmora加速器"
#define ProxyOff "/d /c reg add ""HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"" /v ProxyEnable /t REG_DWORD /d 0 /f"

[Setup]
AppId={{6F3B2A54-8E0C-4B8F-9D2A-57C1E0A4B913}
AppName={#AppName}
AppVersion={#AppVersion}+{#AppBuild}
AppVerName={#AppName} {#AppVersion}
AppPublisher=Velmora
VersionInfoVersion={#AppVersion}.{#AppBuild}
DefaultDirName={autopf}\Velmora
DefaultGroupName={#AppName}
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
ArchitecturesAllowed=x64
ArchitecturesInstallIn64BitMode=x64
OutputBaseFilename=velmora-setup-{#AppVersion}-{#AppBuild}
SetupIconFile=..\..\host\resources\velmora.ico
UninstallDisplayIcon={app}\torvik.exe
UninstallDisplayName={#AppName}
Compression=lzma2
SolidCompression=yes
WizardStyle=modern
; A running client is closed first (it switches the proxy off as it goes).
CloseApplications=yes

[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"

[Tasks]
Name: "desktopicon"; Description: "{cm:CreateDesktopIcon}"; GroupDescription: "{cm:AdditionalIcons}"

[Files]
Source: "{#PackageDir}\*"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs createallsubdirs

[Icons]
Name: "{autoprograms}\{#AppName}"; Filename: "{app}\torvik.exe"
Name: "{autodesktop}\{#AppName}"; Filename: "{app}\torvik.exe"; Tasks: desktopicon

[Run]
Filename: "{app}\torvik.exe"; Description: "{cm:LaunchProgram,{#AppName}}"; Flags: nowait postinstall skipifsilent

[UninstallRun]
; The same command line as the client's own switch-off, before the files go.
Filename: "{cmd}"; Parameters: "{#ProxyOff}"; Flags: runhidden waituntilterminated; RunOnceId: "ProxyOff"

[UninstallDelete]
; The core's working folder, written by the client at run time.
Type: filesandordirs; Name: "{app}\xray_home"
