// Stands in for the Direct3D 9, 10 and 11, DXGI and D3DX interfaces that the
// device library's resources hold. Every interface is a COM interface below
// IUnknown; the device library only holds them and asks them for their data.
// Each is default-constructible and none is abstract, so that a host or a
// test can hand any of them to a resource. The two data blobs answer the
// data that they were given; they point to it and do not own it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma GCC visibility push(default)

class IUnknown {
 public:
  virtual ~IUnknown() = default;
};

// ---- Direct3D 9. ------------------------------------------------------------

class IDirect3DBaseTexture9 : public IUnknown {};
class IDirect3DTexture9 : public IUnknown {};
class IDirect3DSurface9 : public IUnknown {};
class IDirect3DSwapChain9 : public IUnknown {};
class IDirect3DVertexBuffer9 : public IUnknown {};
class IDirect3DIndexBuffer9 : public IUnknown {};
class IDirect3DQuery9 : public IUnknown {};

// ---- D3DX 9. ----------------------------------------------------------------

// A D3DX 9 blob of data: a 32-bit size and a pointer to the data.
class ID3DXBuffer : public IUnknown {
 public:
  ID3DXBuffer() = default;
  ID3DXBuffer(void* data, std::uint32_t size) : mData(data), mSize(size) {}

  virtual void* GetBufferPointer() { return mData; }
  virtual std::uint32_t GetBufferSize() { return mSize; }

 private:
  void* mData = nullptr;
  std::uint32_t mSize = 0;
};

class ID3DXEffect : public IUnknown {};

// ---- Direct3D 10. -----------------------------------------------------------

class ID3D10Texture1D : public IUnknown {};
class ID3D10Texture2D : public IUnknown {};
class ID3D10Texture3D : public IUnknown {};
class ID3D10Buffer : public IUnknown {};
class ID3D10Query : public IUnknown {};
class ID3D10Effect : public IUnknown {};

// A Direct3D 10 blob of data: a pointer-sized size and a pointer to the data.
class ID3D10Blob : public IUnknown {
 public:
  ID3D10Blob() = default;
  ID3D10Blob(void* data, std::size_t size) : mData(data), mSize(size) {}

  virtual void* GetBufferPointer() { return mData; }
  virtual std::size_t GetBufferSize() { return mSize; }

 private:
  void* mData = nullptr;
  std::size_t mSize = 0;
};

// ---- Direct3D 11 and its effects framework. ---------------------------------

class ID3D11Texture1D : public IUnknown {};
class ID3D11Texture2D : public IUnknown {};
class ID3D11Texture3D : public IUnknown {};
class ID3D11Buffer : public IUnknown {};
class ID3D11Query : public IUnknown {};
class ID3DX11Effect : public IUnknown {};

// ---- DXGI. ------------------------------------------------------------------

class IDXGISwapChain : public IUnknown {};

#pragma GCC visibility pop
