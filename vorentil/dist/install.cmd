@echo off
rem install.cmd: runs vorentil.exe for a deployment tool (Group Policy, ConfigMgr, Intune).
rem
rem   install.cmd [more vorentil.exe options]
rem
rem Starts vorentil.exe from this file's own folder, whatever the current folder is (also from
rem a network share: pushd maps it to a drive letter), with "-silent -norestart" and this file's
rem arguments after them, and waits for it. Exit code:
rem   3010  vorentil.exe ended with 0 and a restart is due (the key
rem         HKEY_CURRENT_USER\Software\NeedBstrReboot exists, 32-bit registry view);
rem   else  vorentil.exe's own exit code (0: success, no restart due).
rem Windows is never restarted from here: the deployment tool does that when it reads 3010.
rem Only "if errorlevel" tests: some cmd implementations run both sides of the and/or operators.
setlocal
pushd "%~dp0"
"%~dp0vorentil.exe" -silent -norestart %*
set "VORENTIL_EXIT=%ERRORLEVEL%"
popd
if not "%VORENTIL_EXIT%"=="0" exit /b %VORENTIL_EXIT%
rem Windows XP's reg.exe has no /reg:32; HKCU\Software is one key in both views anyway.
reg query "HKCU\Software\NeedBstrReboot" /reg:32 >nul 2>&1
if not errorlevel 1 exit /b 3010
reg query "HKCU\Software\NeedBstrReboot" >nul 2>&1
if not errorlevel 1 exit /b 3010
exit /b 0
