; The Windows installer (Inno Setup 6): installs the client for the current user only, without
; administrator rights, and on removal switches the system proxy off while it still points at the
; client's local entrance, so an uninstalled client never leaves Windows pointing at its dead local
; proxy and a proxy of the user's own (or one the client gave back as it closed) is left alone.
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
#define InternetSettings "Software\Microsoft\Windows\CurrentVersion\Internet Settings"
#define CoreEntrance "127.0.0.1:10809"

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

[UninstallDelete]
; The core's working folder, written by the client at run time.
Type: filesandordirs; Name: "{app}\xray_home"

[Code]
// Switched on and pointing at the client's local entrance: a state only the client leaves.
function ProxyIsOurs(): Boolean;
var
  Enabled: Cardinal;
  Server: String;
begin
  Result := False;
  if not RegQueryDWordValue(HKCU, '{#InternetSettings}', 'ProxyEnable', Enabled) then
    Exit;
  if not RegQueryStringValue(HKCU, '{#InternetSettings}', 'ProxyServer', Server) then
    Exit;
  Result := (Enabled = 1) and (Server = '{#CoreEntrance}');
end;

// Decided as the uninstaller runs, on the registry as it is then (the client, closed first, may have
// given the user's own proxy back): the client's own switch-off command line, before the files go,
// started in the system folder.
procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
var
  ResultCode: Integer;
begin
  if (CurUninstallStep = usUninstall) and ProxyIsOurs() then
    Exec(ExpandConstant('{cmd}'), '{#ProxyOff}', ExpandConstant('{sys}'), SW_HIDE, ewWaitUntilTerminated,
      ResultCode);
end;
