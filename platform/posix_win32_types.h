/*
 * Gives the window, GL and file code one shared vocabulary; it holds declarations and macros only,
 * and nothing here runs. The integer typedefs come first because the handles, structures and
 * macros below are built from them. A window class carries a WNDPROC, and a message reaches it as
 * a number with two pointer-sized words, which LOWORD and HIWORD can take apart. The structures
 * keep the field order Windows gives them, so fields must not be reordered or resized.
 */
#pragma once

// Types, structures and constants of the Win32 subset, for hosts other than
// Windows. Values are the ones Windows gives them, so that code and data that
// mention them mean the same on both hosts.

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
// GL/gl.h defines it too (also empty), when included first.
#ifndef APIENTRY
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
// Fixed at 32 bits, like LONG below: Windows' long has 32 bits, but long on 64-bit Linux has 64.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int INT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef DWORD* LPDWORD;
// As wide as a pointer, like LPARAM and LRESULT, so that a message can carry an address without
// losing bits.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef WORD ATOM;
typedef void* HANDLE;

// Opaque handles; each is a distinct pointer type, as on Windows with STRICT.
#define LUMORA_DECLARE_HANDLE(name) \
  struct name##__;                  \
  typedef struct name##__* name
// The structure behind each handle is only declared, so a handle can be stored, compared and
// passed on but not dereferenced without a cast.
LUMORA_DECLARE_HANDLE(HWND);
LUMORA_DECLARE_HANDLE(HDC);
LUMORA_DECLARE_HANDLE(HGLRC);
LUMORA_DECLARE_HANDLE(HINSTANCE);
LUMORA_DECLARE_HANDLE(HICON);
LUMORA_DECLARE_HANDLE(HMENU);
LUMORA_DECLARE_HANDLE(HBRUSH);
#undef LUMORA_DECLARE_HANDLE
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;
typedef int (*PROC)();

#define TRUE 1
#define FALSE 0
// All bits set, not null: a handle compared only with nullptr would let this value through.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// With l = 0x04380780, LOWORD gives 0x0780 (1920) and HIWORD gives 0x0438 (1080). Both are
// unsigned, so a packed -1 reads as 65535 until it is cast to a signed 16-bit type.
#define LOWORD(l) (static_cast<WORD>(static_cast<uintptr_t>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xffff))
// Carries a 16-bit number in a pointer. The result points at no text and must not be read as a
// string.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  LONG x;
  LONG y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct PIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits;
  BYTE cRedShift;
  BYTE cGreenBits;
  BYTE cGreenShift;
  BYTE cBlueBits;
  BYTE cBlueShift;
  BYTE cAlphaBits;
  BYTE cAlphaShift;
  BYTE cAccumBits;
  BYTE cAccumRedBits;
  BYTE cAccumGreenBits;
  BYTE cAccumBlueBits;
  BYTE cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask;
  DWORD dwVisibleMask;
  DWORD dwDamageMask;
};
// Two WORDs (4), a DWORD (4), twenty BYTEs (20) and three DWORDs (12) make 40 with no padding.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes on every host");

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  // The upper 32 bits of the size; the whole is nFileSizeHigh * 2^32 + nFileSizeLow.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;

// Left incomplete, as is OVERLAPPED: the signatures need only pointers to them.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208

#define SIZE_RESTORED 0

// Window styles.
#define WS_POPUP 0x80000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L

#define SW_HIDE 0
#define SW_SHOW 5

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define MB_OK 0x00000000L
#define IDOK 1

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// The same number as IDI_APPLICATION; only the function it is passed to tells a cursor from an
// icon.
#define IDC_ARROW MAKEINTRESOURCEA(32512)

#define WHITE_BRUSH 0

// Pixel formats.
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// Files.
#define GENERIC_READ 0x80000000UL
#define OPEN_EXISTING 3
#define FILE_ATTRIBUTE_NORMAL 0x00000080
