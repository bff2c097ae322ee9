#include "publishing/certificate_section.h"

// The certificate is not printed yet: documents end with their back matter.

QString certificate_section_html(const Project&, const CertificateRequest&) { return QString(); }
